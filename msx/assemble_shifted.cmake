# Assembles a loader again SHIFT bytes higher than the ORIGIN its symbols
# give, so that embed.cmake can tell its addresses' high bytes from the rest.
# Run by cmake -P with PASMO, SOURCE, INCLUDE, SYMBOLS, SHIFT and SHIFTED defined.
file(STRINGS "${SYMBOLS}" origin_line REGEX "^ORIGIN[ \t]+EQU")
if(NOT origin_line MATCHES "EQU[ \t]+0*([0-9A-F]+)H$")
  message(FATAL_ERROR "${SOURCE}: the loader defines no ORIGIN to move")
endif()
math(EXPR shifted_origin "0x${CMAKE_MATCH_1} + ${SHIFT}" OUTPUT_FORMAT HEXADECIMAL)
string(REGEX REPLACE "^0x" "" shifted_origin "${shifted_origin}")
execute_process(
  COMMAND ${PASMO} --equ ORIGIN=0${shifted_origin}h -I ${INCLUDE} ${SOURCE} ${SHIFTED} ${SHIFTED}.sym
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${SOURCE}: pasmo failed at ${shifted_origin}h")
endif()
