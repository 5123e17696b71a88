#include <windows.h>
#include <mmsystem.h>

#include <string>

#include "input/win32/winmm_calls.h"

namespace {

constexpr BOOL AutoReset = FALSE;
constexpr BOOL NotSignalled = FALSE;

}  // namespace

struct WinmmCalls::Shared {
  HANDLE Given = CreateEventA(nullptr, AutoReset, NotSignalled, nullptr);  // Next holds a call
  HANDLE Done = CreateEventA(nullptr, AutoReset, NotSignalled, nullptr);   // the call taken has returned
  HANDLE Thread = nullptr;
  std::function<MMRESULT()> Next;
  MMRESULT Result = MMSYSERR_NOERROR;
  bool Held = false;    // a call did not return in time
  bool Ending = false;  // no more calls: the thread ends
};

DWORD WINAPI WinmmCalls::Serve(void* parameter) {
  auto* shared = static_cast<Shared*>(parameter);
  for (;;) {
    WaitForSingleObject(shared->Given, INFINITE);
    if (shared->Ending) return 0;
    shared->Result = shared->Next();
    SetEvent(shared->Done);
  }
}

WinmmCalls::WinmmCalls() : shared_(new Shared) {
  if (shared_->Given != nullptr && shared_->Done != nullptr) {
    shared_->Thread = CreateThread(nullptr, 0, Serve, shared_, 0, nullptr);
  }
}

// A thread held inside winmm keeps what it shares: it may still return.
WinmmCalls::~WinmmCalls() {
  if (shared_->Held) return;
  if (shared_->Thread != nullptr) {
    shared_->Ending = true;
    SetEvent(shared_->Given);
    WaitForSingleObject(shared_->Thread, INFINITE);
    CloseHandle(shared_->Thread);
  }
  if (shared_->Given != nullptr) CloseHandle(shared_->Given);
  if (shared_->Done != nullptr) CloseHandle(shared_->Done);
  delete shared_;
}

MMRESULT WinmmCalls::Within(DWORD limitMs, std::function<MMRESULT()> call) {
  if (shared_->Thread == nullptr) return MMSYSERR_NOMEM;
  if (shared_->Held) return NoAnswer;
  shared_->Next = std::move(call);
  SetEvent(shared_->Given);
  if (WaitForSingleObject(shared_->Done, limitMs) != WAIT_OBJECT_0) {
    shared_->Held = true;
    return NoAnswer;
  }
  return shared_->Result;
}

bool WinmmCalls::Held() const { return shared_->Held; }

std::string WinmmCalls::ErrorText(MMRESULT result) {
  char text[MAXERRORLENGTH] = {};
  if (result != NoAnswer) {
    waveInGetErrorTextA(result, text, MAXERRORLENGTH);
    return text;
  }
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      ERROR_TIMEOUT, 0, text, MAXERRORLENGTH, nullptr);
  // Without the line end the system puts after it.
  std::string line(text, length);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}
