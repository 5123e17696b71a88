# Writes the assembled loader into a C++ source: its bytes, and from the
# assembler's symbol table the addresses the player needs. Run by cmake -P
# with BIN, SYMBOLS and OUT defined.
file(READ "${BIN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(STRINGS "${SYMBOLS}" lines)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_0-9]+)[ \t]+EQU[ \t]+0*([0-9A-F]+)H$")
    set(symbol_${CMAKE_MATCH_1} "0x${CMAKE_MATCH_2}")
  endif()
endforeach()
foreach(name IN ITEMS start main blocks base mirror BLOCK_LENGTH)
  if(NOT DEFINED symbol_${name})
    message(FATAL_ERROR "the loader defines no ${name}")
  endif()
endforeach()
file(WRITE "${OUT}.new" "// Written by msx/embed.cmake from the assembled msx/rom_loader.asm.
#include \"formats/rom_loader.h\"

namespace {
const uint8_t Bytes[] = {${bytes}};
}  // namespace

RomLoader TheRomLoader() {
  return {Bytes, sizeof Bytes, ${symbol_start}, ${symbol_main}, ${symbol_blocks},
          ${symbol_base}, ${symbol_mirror}, ${symbol_BLOCK_LENGTH}};
}
")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
