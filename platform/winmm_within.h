#pragma once
// winmm hands each call to the driver, and a driver that waits on a sound
// server or on hardware that has stopped answering holds the call for ever
// (wine's pulse driver waits so on a stopped server in every state change).
// So winmm's calls are made on a thread of their own (platform/calls_within.h)
// and waited for only so long. Include after <windows.h> and <mmsystem.h>.
#include <functional>
#include <string>

#include "platform/calls_within.h"

// The result of a call that did not return in time, or that was not made
// because an earlier one never returned. Not a winmm code: the system's
// text for it is that of a timeout (NoAnswerText).
constexpr MMRESULT NoAnswer = ERROR_TIMEOUT;

// The call's result, made on calls' thread within limitMs, or NoAnswer
// (MMSYSERR_NOMEM when the system gave no thread).
MMRESULT WinmmWithin(CallsWithin& calls, DWORD limitMs, std::function<MMRESULT()> call);

// The system's text for a timeout, without the line end it puts after it.
std::string NoAnswerText();
