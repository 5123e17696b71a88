#pragma once
// Calls into alsa-lib that can wait on a sound server (opening, starting,
// pausing, dropping, draining, closing, and the delay query) return when the
// server answers; one that has stopped answering (stopped, or hung) holds
// them for ever. So each is made on a thread of the layer's own, and the
// program's thread waits for it only so long. A call that does not return in
// time is left where it is, inside the library, with that thread: from then
// on nothing else is asked of the library, and the program goes on, reports
// and ends without it.
#include <functional>
#include <memory>

// The unit handed to the library's thread; only the template below makes
// them.
struct LibraryCall {
  virtual ~LibraryCall() = default;
  virtual void Run() = 0;
};

// Runs call on the library's thread and waits at most limitMs for it. False
// when it did not return in time, or an earlier call never did (then call is
// not run at all).
bool RunWithin(unsigned int limitMs, const std::shared_ptr<LibraryCall>& call);

// The same for a call with a result, given back in result when it returned
// in time. The call may outlive the caller's frame, so it must hold what it
// uses by value.
template <typename Result>
bool CallWithin(unsigned int limitMs, std::function<Result()> call, Result& result) {
  struct Typed : LibraryCall {
    std::function<Result()> Call;
    Result Value{};
    void Run() override { Value = Call(); }
  };
  auto typed = std::make_shared<Typed>();
  typed->Call = std::move(call);
  if (!RunWithin(limitMs, typed)) return false;
  result = typed->Value;
  return true;
}
