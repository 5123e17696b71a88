#include "driver/image_report.h"

#include "driver/messages.h"
#include "formats/pulse_layout.h"

bool ReportTsxLayout(const ImageReport& report, const Tape& tape) {
  if (report.skipped > 0) {
    PrintMessage(MsgTsxSkipped, report.skipped, report.firstSkipped, report.firstSkippedId);
  }
  if (report.endlessLoop != 0) PrintMessage(MsgTsxEndlessLoop, report.endlessLoop);
  switch (report.end) {
    case ImageEnd::Whole:
      if (tape.pieces.empty()) PrintMessage(MsgTsxNothing);
      break;
    case ImageEnd::CutShort:
      PrintMessage(MsgTsxCutShort, report.block, report.blockId);
      break;
    case ImageEnd::NoLength:
      PrintMessage(MsgTsxNoLength, report.block, report.blockId);
      break;
    case ImageEnd::OverLimit:
      PrintMessage(MsgTsxOverLimit, report.block, static_cast<unsigned>(LongestImageHours));
      break;
    case ImageEnd::BadVersion:
      PrintMessage(MsgTsxVersion, report.major, report.minor);
      return false;
  }
  return !tape.pieces.empty();
}
