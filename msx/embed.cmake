# Writes an assembled loader into a C++ source: its bytes, and from the
# assembler's symbol table the addresses the player needs. Run by cmake -P
# with BIN, SYMBOLS, OUT, HEADER and TYPE (the struct's), FUNCTION (that returns it)
# and FIELDS (the symbols, comma-separated, in the order of the struct's fields after the
# bytes and their length) defined.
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
get_filename_component(source "${BIN}" NAME_WE)
file(WRITE "${OUT}.new" "// Written by msx/embed.cmake from the assembled msx/${source}.asm.
#include \"${HEADER}\"

namespace {
const uint8_t Bytes[] = {${bytes}};
}  // namespace

${TYPE} ${FUNCTION}() {
  return {Bytes, sizeof Bytes${values}};
}
")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
