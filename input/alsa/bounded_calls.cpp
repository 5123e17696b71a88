#include "input/alsa/bounded_calls.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

struct BoundedCalls::Shared {
  std::mutex Lock;
  std::condition_variable Changed;
  std::function<void()> Next;  // given, not yet taken
  bool Finished = false;       // the last call taken has returned
  bool Held = false;           // a call did not return in time
  bool Ending = false;         // no more calls
};

void BoundedCalls::Serve(std::shared_ptr<BoundedCalls::Shared> shared) {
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

BoundedCalls::BoundedCalls() : shared_(std::make_shared<Shared>()), thread_(Serve, shared_) {}

// A thread held inside the library is left there; it keeps what it shares.
BoundedCalls::~BoundedCalls() {
  {
    std::lock_guard<std::mutex> lock(shared_->Lock);
    shared_->Ending = true;
    if (shared_->Held) {
      thread_.detach();
      return;
    }
  }
  shared_->Changed.notify_all();
  thread_.join();
}

bool BoundedCalls::Run(unsigned int limitMs, std::function<void()> call) {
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
