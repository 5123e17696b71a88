/*
 * Runs a winmm call under a time limit and folds the ways it can go unanswered into MMRESULT
 * codes.
 */
#include <windows.h>
#include <mmsystem.h>

#include "platform/winmm_within.h"

MMRESULT WinmmWithin(CallsWithin& calls, DWORD limitMs, std::function<MMRESULT()> call) {
  MMRESULT result = MMSYSERR_NOERROR;
  if (calls.Call<MMRESULT>(limitMs, std::move(call), result)) return result;
  // Held stays set after one timeout, so later calls give NoAnswer too.
  return calls.Held() ? NoAnswer : MMSYSERR_NOMEM;
}

std::string NoAnswerText() {
  char text[MAXERRORLENGTH] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, ERROR_TIMEOUT, 0, text, MAXERRORLENGTH, nullptr);
  std::string line(text, length);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}
