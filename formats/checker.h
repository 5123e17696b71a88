#pragma once
// The setup check's Z80 program (msx/checker.asm), as assembled at build
// time: BLOAD"CAS:",R loads and runs it, and it judges the test signal
// that follows (tape/check_signal.h).
#include <cstddef>
#include <cstdint>

struct Checker {
  const uint8_t* bytes;
  size_t length;
  uint16_t origin;     // where its first byte goes
  uint16_t execute;    // where BLOAD's ,R starts it
  uint16_t memoryEnd;  // one past the last byte it uses, its buffers' included
};

Checker TheChecker();
