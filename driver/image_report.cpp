#include "driver/image_report.h"

#include "driver/messages.h"

static void Print(const LayoutMessage& m) {
  switch (m.note) {
    case LayoutNote::TooLarge:
      PrintMessage(MsgTooLarge);
      break;
    case LayoutNote::BlocksSkipped:
      PrintMessage(MsgTsxSkipped, m.count, m.block, m.id);
      break;
    case LayoutNote::EndlessLoop:
      PrintMessage(MsgTsxEndlessLoop, m.block);
      break;
    case LayoutNote::CutShort:
      PrintMessage(MsgTsxCutShort, m.block, m.id);
      break;
    case LayoutNote::NoLength:
      PrintMessage(MsgTsxNoLength, m.block, m.id);
      break;
    case LayoutNote::OverLimit:
      PrintMessage(MsgTsxOverLimit, m.block, m.hours);
      break;
    case LayoutNote::BadVersion:
      PrintMessage(MsgTsxVersion, m.major, m.minor);
      break;
    case LayoutNote::NothingToPlay:
      PrintMessage(MsgTsxNothing);
      break;
  }
}

bool ReportLayout(const Layout& layout) {
  for (const LayoutMessage& message : layout.messages) Print(message);
  return !layout.tape.pieces.empty();
}
