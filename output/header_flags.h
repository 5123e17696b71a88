#pragma once
// A wave header's flags, which the device may set from a thread of its own
// (winmm does) while the program's thread polls them: WHDR_DONE is read with
// acquire and set with release semantics, so that whoever sees the flag
// also sees everything the device did to the buffer before it.
// Include after the header that declares WAVEHDR, DWORD and WHDR_DONE.
#include <atomic>
#include <cstddef>

using HeaderFlagsRef = std::atomic_ref<DWORD>;
static_assert(HeaderFlagsRef::is_always_lock_free, "the flags must be read without a lock");

// winmm declares WAVEHDR packed, aligned to a byte only: every header whose
// flags go through these calls is declared alignas(HeaderAlignment), and its
// flags then sit where an atomic access needs them.
constexpr size_t HeaderAlignment = HeaderFlagsRef::required_alignment;
static_assert(offsetof(WAVEHDR, dwFlags) % HeaderAlignment == 0,
              "the flags are not aligned within the header");

// The flags as the device last published them.
inline DWORD ReadHeaderFlags(const WAVEHDR& header) {
  // std::atomic_ref takes no const object; a load writes nothing.
  auto& flags = const_cast<DWORD&>(header.dwFlags);
  return HeaderFlagsRef(flags).load(std::memory_order_acquire);
}

// Sets WHDR_DONE once the buffer is wholly the caller's again.
inline void PublishHeaderDone(WAVEHDR& header) {
  HeaderFlagsRef(header.dwFlags).fetch_or(WHDR_DONE, std::memory_order_release);
}
