#pragma once
// winmm hands each call to the driver, and a driver that waits on a sound
// server or on hardware that has stopped answering holds the call for ever
// (wine's pulse driver waits so on a stopped server in every state change).
// So the layer makes each winmm call on a thread of its own, and the
// program's thread waits for it only so long. A call that does not return in
// time is left inside winmm with that thread: from then on nothing more is
// asked of winmm, and the program goes on, reports and ends without it. It
// ends without unloading the drivers (EndProcess, driver/os.h), which would
// wait on or fault in the call; so does a Ctrl-C (driver/os_win32.cpp).
// Include after <windows.h> and <mmsystem.h>.
#include <functional>

// The result of a call that did not return in time, or that was not made
// because an earlier one never returned. Not a winmm code: the system's
// text for it is that of a timeout.
constexpr MMRESULT NoAnswer = ERROR_TIMEOUT;

// Runs call on winmm's thread and waits at most limitMs for its result. The
// call may outlive the caller's frame, so it must hold what it uses by value
// (or by a pointer to memory that is never freed while a call may be out).
MMRESULT WinmmWithin(DWORD limitMs, std::function<MMRESULT()> call);
