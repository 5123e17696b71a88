#include "terminal/record_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "terminal/progress_line.h"

namespace {

// The meter runs from SilentDecibels to full scale, a mark for each step.
constexpr int MeterMarks = 10;
constexpr float SilentDecibels = -60.0f;
constexpr float DecibelsPerBel = 20.0f;
constexpr char MeterOn = '#';
constexpr char MeterOff = '.';
constexpr uint32_t MillisecondsPerSecond = 1000;

float Decibels(float peak) {
  if (peak <= 0) return SilentDecibels;
  return std::max(SilentDecibels, DecibelsPerBel * std::log10(peak));
}

std::string Meter(float decibels) {
  const int marks =
      static_cast<int>(std::lround((decibels - SilentDecibels) / -SilentDecibels * MeterMarks));
  std::string meter = "[";
  meter.append(static_cast<size_t>(marks), MeterOn);
  return meter.append(static_cast<size_t>(MeterMarks - marks), MeterOff).append("]");
}

const char* PhaseText(RecordPhase phase) {
  static constexpr const char* Words[] = {"waiting for a header", "header tone", "reading a block"};
  return Words[static_cast<int>(phase)];
}

}  // namespace

std::string FormatRecordLine(const RecordView& view, int columns) {
  const int width = (columns > 0 ? columns : DefaultColumns) - 1;
  const float decibels = Decibels(view.peak);
  char level[16];
  std::snprintf(level, sizeof level, "%3d dB", static_cast<int>(std::lround(decibels)));
  char found[64];
  std::snprintf(found, sizeof found, "%u blocks, %llu bytes", view.blocks,
                static_cast<unsigned long long>(view.bytes));
  std::string line = "REC " + FormatMinutes(view.seconds) + "  " + Meter(decibels) + " " + level +
                     "  " + PhaseText(view.phase) + "  " + found;
  if (!view.lastFile.empty()) line += "  last: " + view.lastFile;
  if (line.size() > static_cast<size_t>(width)) line.resize(static_cast<size_t>(width));
  return line;
}

std::string SecondsText(uint32_t milliseconds) {
  std::string text = std::to_string(milliseconds / MillisecondsPerSecond);
  const uint32_t fraction = milliseconds % MillisecondsPerSecond;
  if (fraction == 0) return text;
  char digits[8];
  std::snprintf(digits, sizeof digits, ".%03u", static_cast<unsigned>(fraction));
  std::string decimals = digits;
  decimals.erase(decimals.find_last_not_of('0') + 1);
  return text + decimals;
}
