#include "platform/calls_within.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// One call at a time: the caller waits for each.
struct CallsWithin::Shared {
  std::mutex Lock;
  std::condition_variable Changed;
  std::function<void()> Next;  // given, not yet taken
  bool Finished = false;       // the last call taken has returned
  bool Held = false;           // a call did not return in time
  bool Ending = false;         // no more calls
  std::thread Thread;
};

namespace {

void Serve(std::shared_ptr<CallsWithin::Shared> shared) {
  for (;;) {
    std::function<void()> call;
    {
      std::unique_lock<std::mutex> lock(shared->Lock);
      shared->Changed.wait(lock, [&shared] { return shared->Next != nullptr || shared->Ending; });
      if (shared->Next == nullptr) return;
      call = std::move(shared->Next);
      shared->Next = nullptr;
    }
    call();
    {
      std::lock_guard<std::mutex> lock(shared->Lock);
      shared->Finished = true;
    }
    shared->Changed.notify_all();
  }
}

}  // namespace

CallsWithin::CallsWithin() : shared_(std::make_shared<Shared>()) {
  shared_->Thread = std::thread(Serve, shared_);
}

// A thread held inside the library is left there, with what it waits on,
// since destroying a condition variable that is waited on is undefined.
CallsWithin::~CallsWithin() {
  {
    std::lock_guard<std::mutex> lock(shared_->Lock);
    shared_->Ending = true;
    if (shared_->Held) {
      shared_->Thread.detach();
      return;
    }
  }
  shared_->Changed.notify_all();
  shared_->Thread.join();
}

bool CallsWithin::Run(unsigned int limitMs, std::function<void()> call) {
  std::unique_lock<std::mutex> lock(shared_->Lock);
  if (shared_->Held) return false;
  shared_->Finished = false;
  shared_->Next = std::move(call);
  shared_->Changed.notify_all();
  if (shared_->Changed.wait_for(lock, std::chrono::milliseconds(limitMs),
                                [this] { return shared_->Finished; })) {
    return true;
  }
  shared_->Held = true;
  return false;
}

bool CallsWithin::Held() const {
  std::lock_guard<std::mutex> lock(shared_->Lock);
  return shared_->Held;
}
