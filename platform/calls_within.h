#pragma once
// Calls into a sound library or driver that waits on a sound server (or on
// hardware) return when it answers, and never when it has stopped answering.
// So they are made on a thread of their own, and the caller waits for each
// only so long. A call that does not return in time is left where it is,
// with the thread and what it shares: from then on nothing more is asked on
// that thread, and the program goes on, reports and ends without it.
#include <functional>
#include <memory>

class CallsWithin {
 public:
  CallsWithin();
  // Ends the thread and waits for it, unless a call is held: the thread is
  // then left where it is, since what it waits on must not be destroyed.
  ~CallsWithin();
  CallsWithin(const CallsWithin&) = delete;
  CallsWithin& operator=(const CallsWithin&) = delete;

  // Runs call on the thread and waits at most limitMs for it. False when it
  // did not return in time, or an earlier call never did, or the system gave
  // no thread (then call is not run at all).
  bool Run(unsigned int limitMs, std::function<void()> call);

  // The same for a call with a result, given back in result when it returned
  // in time. The call may outlive the caller's frame, so it must hold what it
  // uses by value (or by a pointer to memory that is never freed while a
  // call may be out).
  template <typename Result>
  bool Call(unsigned int limitMs, std::function<Result()> call, Result& result) {
    auto value = std::make_shared<Result>();
    if (!Run(limitMs, [value, call = std::move(call)] { *value = call(); })) return false;
    result = *value;
    return true;
  }

  // A call has not returned in time: nothing more is asked.
  bool Held() const;

  // What the caller and the thread share: each system's own.
  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;  // also held by the thread, which may outlive this
};
