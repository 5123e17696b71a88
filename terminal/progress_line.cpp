#include "terminal/progress_line.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint64_t SecondsPerMinute = 60;
constexpr uint64_t WholePercent = 100;
// The bar's own length at most, and the least worth showing.
constexpr int BarMost = 30;
constexpr int BarLeast = 5;
constexpr char BarPlayed = '#';
constexpr char BarToCome = '.';
// The room kept for what is heard, the longest text it has ("silence
// (pausing)"), so that the bar keeps its length while the text changes.
constexpr int HeardRoom = 17;
// Printable ASCII: a name byte outside it is shown as NotPrintable.
constexpr uint8_t FirstPrintable = 0x20;
constexpr uint8_t LastPrintable = 0x7e;
constexpr char NotPrintable = '?';
constexpr char Gap[] = "  ";

std::string HeardText(Heard heard, bool pauseDue) {
  static constexpr const char* Words[] = {"header", "data", "silence", "paused", "end", "stopped"};
  std::string text = Words[static_cast<int>(heard)];
  if (pauseDue) text.append(" (pausing)");
  return text;
}

std::string Bar(uint64_t played, uint64_t total, int length) {
  const auto filled = static_cast<size_t>(played * static_cast<uint64_t>(length) / total);
  std::string bar = "[";
  bar.append(filled, BarPlayed).append(static_cast<size_t>(length) - filled, BarToCome);
  return bar.append("]");
}

}  // namespace

std::string NameText(const std::array<uint8_t, 6>& name) {
  std::string text;
  for (uint8_t byte : name)
    text +=
        byte >= FirstPrintable && byte <= LastPrintable ? static_cast<char>(byte) : NotPrintable;
  return text;
}

std::string FormatMinutes(uint64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu",
                static_cast<unsigned long long>(seconds / SecondsPerMinute),
                static_cast<unsigned long long>(seconds % SecondsPerMinute));
  return text;
}

std::string FormatProgressLine(const ProgressView& view, int columns) {
  const int width = (columns > 0 ? columns : DefaultColumns) - 1;
  // Never zero, so that nothing divides by it: a tape has at least its
  // first tone, and a device that opened its rate.
  const uint64_t total = std::max<uint64_t>(view.total, 1);
  const uint64_t played = std::min(view.played, total);
  const uint64_t rate = std::max<uint32_t>(view.sampleRate, 1);

  std::string head = NameText(view.name);
  if (view.fileCount > 1) {
    head.append(Gap).append("file ").append(std::to_string(view.file + 1));
    head.append("/").append(std::to_string(view.fileCount));
  }
  if (view.imageBlock != 0) {
    char block[32];
    std::snprintf(block, sizeof block, "block %u:%02X", view.imageBlock, view.imageBlockId);
    head.append(Gap).append(block);
  }
  head.append(Gap).append(FormatMinutes(played / rate));
  head.append("/").append(FormatMinutes(total / rate));
  char percent[8];
  std::snprintf(percent, sizeof percent, "%3u%%",
                static_cast<unsigned>(played * WholePercent / total));
  const std::string heard = HeardText(view.heard, view.pauseDue);
  std::string tail = Gap;
  tail.append(percent).append(Gap).append(heard);
  if (!view.typing.empty()) tail.append(Gap).append("type: ").append(view.typing);

  const int brackets = 2;
  const int gap = sizeof Gap - 1;
  const int heardSpare = std::max(HeardRoom - static_cast<int>(heard.size()), 0);
  const int room =
      width - static_cast<int>(head.size() + tail.size()) - gap - brackets - heardSpare;
  const int barLength = std::min(room, BarMost);
  std::string line = head;
  if (barLength >= BarLeast) line.append(Gap).append(Bar(played, total, barLength));
  line.append(tail);
  if (static_cast<int>(line.size()) > width) line.resize(static_cast<size_t>(std::max(width, 0)));
  return line;
}
