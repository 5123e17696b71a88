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
  bool Ending = false;                // the process ends: no more calls
  std::thread Thread;
};

void Serve(LibraryThread* thread) {
  for (;;) {
    std::shared_ptr<LibraryCall> call;
    {
      std::unique_lock<std::mutex> lock(thread->Lock);
      thread->Changed.wait(lock, [thread] { return thread->Next != nullptr || thread->Ending; });
      if (thread->Next == nullptr) return;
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

// At the end of the process the thread is ended and joined; but one held
// inside the library is left there, with what it waits on, since destroying
// a condition variable that is waited on is undefined.
struct ThreadOwner {
  LibraryThread* Thread = nullptr;
  ~ThreadOwner() {
    if (Thread == nullptr) return;
    {
      std::lock_guard<std::mutex> lock(Thread->Lock);
      if (Thread->Held) {
        Thread->Thread.detach();
        return;
      }
      Thread->Ending = true;
    }
    Thread->Changed.notify_all();
    Thread->Thread.join();
    delete Thread;
  }
};

// Started at the first call.
LibraryThread& TheThread() {
  static ThreadOwner owner;
  if (owner.Thread == nullptr) {
    owner.Thread = new LibraryThread;
    owner.Thread->Thread = std::thread(Serve, owner.Thread);
  }
  return *owner.Thread;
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
