# Writes an assembled loader into a C++ source: its bytes, and from the
# assembler's symbol table the addresses the player needs. Run by cmake -P
# with BIN, SYMBOLS, OUT, HEADER and TYPE (the struct's), FUNCTION (that returns it)
# and FIELDS (the symbols, comma-separated, in the order of the struct's fields after the
# bytes and their length) defined. With SHIFTED, the same loader assembled
# SHIFT bytes higher: every byte that differs must be an address's high
# byte, one more there, and their offsets follow the fields as the
# loader's relocations; anything else would not run where it is moved.
file(READ "${BIN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(STRINGS "${SYMBOLS}" lines)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_0-9]+)[ \t]+EQU[ \t]+0*([0-9A-F]+)H$")
    set(symbol_${CMAKE_MATCH_1} "0x${CMAKE_MATCH_2}")
  endif()
endforeach()
string(REPLACE "," ";" FIELDS "${FIELDS}")
set(values "")
foreach(name IN LISTS FIELDS)
  if(NOT DEFINED symbol_${name})
    message(FATAL_ERROR "${BIN}: the loader defines no ${name}")
  endif()
  string(APPEND values ", ${symbol_${name}}")
endforeach()
set(relocations "")
if(DEFINED SHIFTED)
  file(READ "${SHIFTED}" shifted_hex HEX)
  string(LENGTH "${hex}" digits)
  string(LENGTH "${shifted_hex}" shifted_digits)
  if(NOT digits EQUAL shifted_digits)
    message(FATAL_ERROR "${BIN}: the loader's length changes when it moves")
  endif()
  math(EXPR page_step "${SHIFT} >> 8")
  set(offsets "")
  math(EXPR last "${digits} - 2")
  foreach(at RANGE 0 ${last} 2)
    string(SUBSTRING "${hex}" ${at} 2 byte)
    string(SUBSTRING "${shifted_hex}" ${at} 2 shifted_byte)
    if(NOT byte STREQUAL shifted_byte)
      math(EXPR offset "${at} / 2")
      math(EXPR step "(0x${shifted_byte} - 0x${byte}) & 0xFF")
      if(NOT step EQUAL page_step)
        message(FATAL_ERROR "${BIN}: byte ${offset} goes from ${byte} to ${shifted_byte} when the "
          "loader moves ${SHIFT} bytes: not an address's high byte, so it cannot be relocated")
      endif()
      string(APPEND offsets "${offset},")
    endif()
  endforeach()
  if(offsets STREQUAL "")
    message(FATAL_ERROR "${BIN}: a relocatable loader without an address of its own")
  endif()
  set(relocations "const uint16_t Relocations[] = {${offsets}};\n")
  string(APPEND values ", Relocations, std::size(Relocations)")
endif()
get_filename_component(source "${BIN}" NAME_WE)
file(WRITE "${OUT}.new" "// Written by msx/embed.cmake from the assembled msx/${source}.asm.
#include \"${HEADER}\"

#include <iterator>

namespace {
const uint8_t Bytes[] = {${bytes}};
${relocations}}  // namespace

${TYPE} ${FUNCTION}() {
  return {Bytes, sizeof Bytes${values}};
}
")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
