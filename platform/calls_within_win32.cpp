#include <windows.h>

#include "platform/calls_within.h"

namespace {

constexpr BOOL AutoReset = FALSE;
constexpr BOOL NotSignalled = FALSE;

}  // namespace

// One call at a time: the caller waits for each.
struct CallsWithin::Shared {
  HANDLE Given = CreateEventA(nullptr, AutoReset, NotSignalled, nullptr);  // Next holds a call
  HANDLE Done =
      CreateEventA(nullptr, AutoReset, NotSignalled, nullptr);  // the call taken has returned
  HANDLE Thread = nullptr;
  std::function<void()> Next;
  bool Held = false;    // a call did not return in time
  bool Ending = false;  // no more calls: the thread ends

  ~Shared() {
    if (Thread != nullptr) CloseHandle(Thread);
    if (Given != nullptr) CloseHandle(Given);
    if (Done != nullptr) CloseHandle(Done);
  }
};

namespace {

// The thread's own hold on what it shares, handed over at its start.
DWORD WINAPI Serve(void* parameter) {
  const std::unique_ptr<std::shared_ptr<CallsWithin::Shared>> held(
      static_cast<std::shared_ptr<CallsWithin::Shared>*>(parameter));
  CallsWithin::Shared& shared = **held;
  for (;;) {
    WaitForSingleObject(shared.Given, INFINITE);
    if (shared.Ending) return 0;
    shared.Next();
    SetEvent(shared.Done);
  }
}

}  // namespace

CallsWithin::CallsWithin() : shared_(std::make_shared<Shared>()) {
  if (shared_->Given == nullptr || shared_->Done == nullptr) return;
  auto* held = new std::shared_ptr<Shared>(shared_);
  shared_->Thread = CreateThread(nullptr, 0, Serve, held, 0, nullptr);
  if (shared_->Thread == nullptr) delete held;
}

// A thread held inside the driver keeps what it shares: it may still return.
CallsWithin::~CallsWithin() {
  if (shared_->Held || shared_->Thread == nullptr) return;
  shared_->Ending = true;
  SetEvent(shared_->Given);
  WaitForSingleObject(shared_->Thread, INFINITE);
}

bool CallsWithin::Run(unsigned int limitMs, std::function<void()> call) {
  if (shared_->Thread == nullptr || shared_->Held) return false;
  shared_->Next = std::move(call);
  SetEvent(shared_->Given);
  if (WaitForSingleObject(shared_->Done, limitMs) != WAIT_OBJECT_0) {
    shared_->Held = true;
    return false;
  }
  return true;
}

bool CallsWithin::Held() const { return shared_->Held; }
