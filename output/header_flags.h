#pragma once
// A buffer's flags, which a device may set from a thread of its own (winmm
// does) while the program's thread polls them: the done flag is read with
// acquire and set with release semantics, so that whoever sees the flag
// also sees everything the device did to the buffer before it.
#include <atomic>
#include <cstddef>

template <typename Flags>
using FlagsRef = std::atomic_ref<Flags>;

// Flags whose address is aligned so (winmm declares its headers packed, to a
// byte only) may go through these calls.
template <typename Flags>
constexpr size_t FlagsAlignment = FlagsRef<Flags>::required_alignment;

// The flags as the device last published them.
template <typename Flags>
Flags ReadPublishedFlags(const Flags& flags) {
  static_assert(FlagsRef<Flags>::is_always_lock_free, "the flags must be read without a lock");
  // std::atomic_ref takes no const object; a load writes nothing.
  return FlagsRef<Flags>(const_cast<Flags&>(flags)).load(std::memory_order_acquire);
}

// Sets done once the buffer is wholly the caller's again.
template <typename Flags>
void PublishDone(Flags& flags, Flags done) {
  FlagsRef<Flags>(flags).fetch_or(done, std::memory_order_release);
}
