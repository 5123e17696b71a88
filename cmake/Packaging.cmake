# What the packages hold and how CPack makes them: on Linux a Debian package
# (cpack -G DEB: the three programs in /usr/bin, a man page for each, README,
# the user's documents and copyright in /usr/share/doc/qel), on Windows a zip
# (the three .exe, the README, the user's documents and the licence as text
# with CR LF line ends). tools/package.sh makes both.

set(QEL_PACKAGE_SUMMARY "play a file to an MSX as its cassette signal")
# The documents a user reads, in docs/ beside the README as in the source, so
# that the README's links hold; the ones for developers stay out.
set(QEL_USER_DOCS manual formats recording)

set(QEL_PACKAGE_MAINTAINER "the qel developers <qel@example.org>" CACHE STRING
  "The Maintainer field of the Debian package")

if(WIN32)
  # Notepad and every other Windows reader want CR LF.
  set(texts README.md:README.txt LICENSE:LICENSE.txt)
  foreach(doc IN LISTS QEL_USER_DOCS)
    list(APPEND texts docs/${doc}.md:docs/${doc}.txt)
  endforeach()
  foreach(text IN LISTS texts)
    string(REPLACE ":" ";" text ${text})
    list(GET text 0 from)
    list(GET text 1 to)
    configure_file(${PROJECT_SOURCE_DIR}/${from} ${PROJECT_BINARY_DIR}/package/${to}
                   COPYONLY)
    file(READ ${PROJECT_BINARY_DIR}/package/${to} content)
    string(REPLACE "\r\n" "\n" content "${content}")
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${PROJECT_BINARY_DIR}/package/${to} "${content}")
    get_filename_component(folder ${to} DIRECTORY)
    install(FILES ${PROJECT_BINARY_DIR}/package/${to} DESTINATION ./${folder})
  endforeach()

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86_64)
else()
  # One page per name, from one source: each says what its own name records.
  find_program(QEL_GZIP gzip REQUIRED)
  set(QEL_MAN_GZ)
  foreach(program IN LISTS QEL_PROGRAMS)
    set(QEL_MAN_NAME ${program})
    string(TOUPPER ${program} QEL_MAN_UPPER)
    set(QEL_PROGRAMS_OTHERS ${QEL_PROGRAMS})
    list(REMOVE_ITEM QEL_PROGRAMS_OTHERS ${program})
    list(GET QEL_PROGRAMS_OTHERS 0 QEL_MAN_OTHER1)
    list(GET QEL_PROGRAMS_OTHERS 1 QEL_MAN_OTHER2)
    if(program STREQUAL qelcsave)
      set(QEL_MAN_KIND "a CSAVE")
      set(QEL_MAN_SAVE CSAVE)
      set(QEL_MAN_TAKES "a tokenized BASIC program")
      set(QEL_MAN_LOAD "CLOAD")
      set(QEL_MAN_FILE GAME.BAS)
      set(QEL_MAN_DISK "Then type RUN. A program saved to disk by MSX BASIC starts with a byte 0xFF that tape does not carry: it is left off, with anything after the program's end, so disk programs load as they are.")
    elseif(program STREQUAL qelbsave)
      set(QEL_MAN_KIND "a BSAVE")
      set(QEL_MAN_SAVE BSAVE)
      set(QEL_MAN_TAKES "binary data")
      set(QEL_MAN_LOAD "BLOAD \\(dqCAS:\\(dq,R")
      set(QEL_MAN_FILE GAME.BIN)
      set(QEL_MAN_DISK "A file saved by disk BSAVE starts with 0xFE and its start, end and execution addresses: those go on tape, so it loads where it belongs and ,R runs it. Any other file is sent as it is, to be loaded at 0000.")
    else()
      set(QEL_MAN_KIND "a SAVE")
      set(QEL_MAN_SAVE SAVE)
      set(QEL_MAN_TAKES "an ASCII text, such as a BASIC listing")
      set(QEL_MAN_LOAD "LOAD \\(dqCAS:\\(dq")
      set(QEL_MAN_FILE LIST.ASC)
      set(QEL_MAN_DISK "The MSX ends a line at CR and passes over LF, so every LF without a CR before it is sent as CR LF: a text with LF line ends loads line by line, one with CR LF or CR as it is. The text is sent in 256-byte blocks and ends with the 0x1A that the MSX expects.")
    endif()
    string(TOLOWER ${QEL_MAN_FILE} QEL_MAN_FILE_LOWER)
    set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/qel.1.in ${page} @ONLY)
    # -n: no name or time stamp inside, so the same page gives the same bytes.
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${QEL_GZIP} -9nf -k ${page}
      DEPENDS ${page} VERBATIM)
    list(APPEND QEL_MAN_GZ ${page}.gz)
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${QEL_MAN_GZ})
  install(FILES ${QEL_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  # The licence where Debian looks for it, in Debian's machine-readable form:
  # its text as one field, each line indented, each empty line a dot; the
  # holder from its own copyright line.
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/package/LICENSE COPYONLY)
  file(READ ${PROJECT_BINARY_DIR}/package/LICENSE licence)
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" holder "${licence}")
  set(holder ${CMAKE_MATCH_1})
  string(REGEX REPLACE "\n+$" "" licence "${licence}")
  string(REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REPLACE "\n" "\n " licence "${licence}")
  file(WRITE ${PROJECT_BINARY_DIR}/package/copyright
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: ${PROJECT_NAME}\n\n"
    "Files: *\nCopyright: ${holder}\nLicense: Expat\n ${licence}\n")

  # A native package keeps its changelog there too: one entry, this version's,
  # dated by the build (or by SOURCE_DATE_EPOCH when that is set).
  string(TIMESTAMP QEL_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(changelog ${PROJECT_BINARY_DIR}/package/changelog)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${changelog} @ONLY)
  add_custom_command(OUTPUT ${changelog}.gz
    COMMAND ${QEL_GZIP} -9nf -k ${changelog}
    DEPENDS ${changelog} VERBATIM)
  add_custom_target(package_changelog ALL DEPENDS ${changelog}.gz)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_BINARY_DIR}/package/copyright
                ${changelog}.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  set(user_docs ${QEL_USER_DOCS})
  list(TRANSFORM user_docs PREPEND ${PROJECT_SOURCE_DIR}/docs/)
  list(TRANSFORM user_docs APPEND .md)
  install(FILES ${user_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # qel_VERSION_amd64.deb
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)   # Depends as dpkg-shlibdeps finds them
  set(CPACK_DEBIAN_PACKAGE_SECTION sound)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QEL_PACKAGE_MAINTAINER}")
  # Below the summary line, which CPack puts first; it indents each line.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"qelcsave, qelbsave and qelsave turn a file into the sound of an MSX cassette
tape and play it through the sound output in real time, so that an MSX with
only its cassette port receives it as if it had been saved by CSAVE (a
tokenized BASIC program), BSAVE (binary data) or SAVE (an ASCII text).")
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the qel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${QEL_PACKAGE_SUMMARY})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)  # the programs without their symbol tables
include(CPack)
