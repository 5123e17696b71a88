// The memory and clock calls of the wave port over the C library. A movable
// block never moves here, so a handle is simply the block's address.
#include <cstdlib>
#include <ctime>

#include "output/wave_port.h"

constexpr uint64_t MillisecondsPerSecond = 1000;
constexpr uint64_t NanosecondsPerMillisecond = 1000000;

HGLOBAL GlobalAlloc(UINT, size_t bytes) { return std::malloc(bytes); }

void* GlobalLock(HGLOBAL memory) { return memory; }

// FALSE: the block is no longer locked (it never was more than once).
BOOL GlobalUnlock(HGLOBAL) { return 0; }

// Null: the block is gone.
HGLOBAL GlobalFree(HGLOBAL memory) {
  std::free(memory);
  return nullptr;
}

// Milliseconds of a clock that never steps back; it wraps like the Windows
// one, and callers only take differences of two readings.
DWORD GetTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t ms = static_cast<uint64_t>(now.tv_sec) * MillisecondsPerSecond +
                static_cast<uint64_t>(now.tv_nsec) / NanosecondsPerMillisecond;
  return static_cast<DWORD>(ms);
}
