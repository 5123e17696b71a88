#include "output/alsa/call_within.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// One call at a time: the program's thread waits for each.
struct LibraryThread {
  std::mutex Lock;
  std::condition_variable Changed;
  std::shared_ptr<LibraryCall> Next;  // given, not yet taken
  bool Finished = false;              // the last call taken has returned
  bool Held = false;                  // a call did not return in time
};

[[noreturn]] void Serve(LibraryThread* thread) {
  for (;;) {
    std::shared_ptr<LibraryCall> call;
    {
      std::unique_lock<std::mutex> lock(thread->Lock);
      thread->Changed.wait(lock, [thread] { return thread->Next != nullptr; });
      call = std::move(thread->Next);
    }
    call->Run();
    {
      std::lock_guard<std::mutex> lock(thread->Lock);
      thread->Finished = true;
    }
    thread->Changed.notify_all();
  }
}

// Made at the first call and never destroyed: at the end of the process the
// thread may still be inside the library, waiting on these, and destroying
// a condition variable waited on is undefined.
LibraryThread& TheThread() {
  static LibraryThread* const thread = [] {
    auto* made = new LibraryThread;
    std::thread(Serve, made).detach();
    return made;
  }();
  return *thread;
}

}  // namespace

bool RunWithin(unsigned int limitMs, const std::shared_ptr<LibraryCall>& call) {
  LibraryThread& thread = TheThread();
  std::unique_lock<std::mutex> lock(thread.Lock);
  if (thread.Held) return false;
  thread.Finished = false;
  thread.Next = call;
  thread.Changed.notify_all();
  if (thread.Changed.wait_for(lock, std::chrono::milliseconds(limitMs),
                              [&thread] { return thread.Finished; })) {
    return true;
  }
  thread.Held = true;
  return false;
}

bool LibraryHeld() {
  LibraryThread& thread = TheThread();
  std::lock_guard<std::mutex> lock(thread.Lock);
  return thread.Held;
}
