#include <windows.h>
#include <mmsystem.h>

#include "output/win32/winmm_within.h"

namespace {

// One call at a time: the program's thread waits for each. A call that did
// not return in time is never freed, since the thread may still finish it.
struct Call {
  std::function<MMRESULT()> Make;
  MMRESULT Result;
};

struct WinmmThread {
  HANDLE Given;  // auto-reset: Next holds a call
  HANDLE Done;   // auto-reset: the call taken has returned
  Call* Next;
  bool Held;
};

DWORD WINAPI Serve(void* parameter) {
  auto* thread = static_cast<WinmmThread*>(parameter);
  for (;;) {
    WaitForSingleObject(thread->Given, INFINITE);
    Call* call = thread->Next;
    call->Result = call->Make();
    SetEvent(thread->Done);
  }
}

// Made at the first call and never destroyed: the thread may be inside
// winmm when the process ends. Null when the system gave no thread.
WinmmThread* TheThread() {
  static WinmmThread* const thread = []() -> WinmmThread* {
    auto* made = new WinmmThread{CreateEventA(nullptr, FALSE, FALSE, nullptr),
                                 CreateEventA(nullptr, FALSE, FALSE, nullptr), nullptr, false};
    if (made->Given == nullptr || made->Done == nullptr) return nullptr;
    HANDLE handle = CreateThread(nullptr, 0, Serve, made, 0, nullptr);
    if (handle == nullptr) return nullptr;
    CloseHandle(handle);
    return made;
  }();
  return thread;
}

}  // namespace

MMRESULT WinmmWithin(DWORD limitMs, std::function<MMRESULT()> call) {
  WinmmThread* thread = TheThread();
  if (thread == nullptr) return MMSYSERR_NOMEM;
  if (thread->Held) return NoAnswer;
  auto* given = new Call{std::move(call), MMSYSERR_NOERROR};
  thread->Next = given;
  SetEvent(thread->Given);
  if (WaitForSingleObject(thread->Done, limitMs) != WAIT_OBJECT_0) {
    thread->Held = true;
    return NoAnswer;
  }
  const MMRESULT result = given->Result;
  delete given;
  return result;
}
