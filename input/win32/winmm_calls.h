#pragma once
// winmm hands each call to the driver, and a driver that waits on a sound
// server that has stopped answering holds the call for ever (wine's pulse
// driver does so in its state changes). So the input makes its winmm calls
// on a thread of its own and waits for each only so long; one that does not
// return in time is left there, with the thread and what it shares, and
// nothing more is asked of winmm. Include after <windows.h> and <mmsystem.h>.
#include <functional>
#include <string>

class WinmmCalls {
 public:
  // The result of a call that did not return in time, or that was not made
  // because an earlier one never returned. Not a winmm code: its text is
  // the system's for a timeout (ErrorText).
  static constexpr MMRESULT NoAnswer = ERROR_TIMEOUT;

  WinmmCalls();
  ~WinmmCalls();
  WinmmCalls(const WinmmCalls&) = delete;
  WinmmCalls& operator=(const WinmmCalls&) = delete;

  // The call's result, made on winmm's thread within limitMs, or NoAnswer.
  // The call may outlive the caller's frame: it must hold what it uses by
  // value.
  MMRESULT Within(DWORD limitMs, std::function<MMRESULT()> call);

  // A call has not returned: winmm is asked nothing more.
  bool Held() const;

  // The system's text for a result of winmm's wave-in, or for NoAnswer.
  static std::string ErrorText(MMRESULT result);

 private:
  struct Shared;
  static DWORD WINAPI Serve(void* parameter);
  Shared* shared_;  // left to the thread when a call is held
};
