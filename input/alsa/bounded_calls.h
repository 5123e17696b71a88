#pragma once
// Calls into alsa-lib that can wait on a sound server (opening, starting,
// preparing, dropping, closing) return when the server answers, and never
// when it has stopped answering. So the capture makes them on a thread of
// its own and waits for each only so long; one that does not return in time
// is left there, with the thread, and nothing more is asked of the library.
#include <functional>
#include <memory>
#include <thread>

class BoundedCalls {
 public:
  BoundedCalls();
  ~BoundedCalls();
  BoundedCalls(const BoundedCalls&) = delete;
  BoundedCalls& operator=(const BoundedCalls&) = delete;

  // Runs call on the library's thread and waits at most limitMs for it.
  // False when it did not return in time, or an earlier call never did
  // (then call is not run at all).
  bool Run(unsigned int limitMs, std::function<void()> call);

  // The same with a result. The call may outlive the caller's frame: it
  // must hold what it uses by value.
  template <typename Result>
  bool Call(unsigned int limitMs, std::function<Result()> call, Result& result) {
    auto value = std::make_shared<Result>();
    if (!Run(limitMs, [value, call = std::move(call)] { *value = call(); })) return false;
    result = *value;
    return true;
  }

 private:
  struct Shared;
  static void Serve(std::shared_ptr<Shared> shared);
  std::shared_ptr<Shared> shared_;  // also held by the thread, which may outlive this
  std::thread thread_;
};
