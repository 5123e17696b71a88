#include "driver/image_report.h"

#include "driver/messages.h"
#include "formats/pulse_layout.h"

bool ReportTsxLayout(const ImageReport& report, const Tape& tape, const MessagePrinter& printer) {
  if (report.skipped > 0) {
    printer.Print(Text::TsxSkipped, report.skipped, report.firstSkipped, report.firstSkippedId);
  }
  if (report.endlessLoop != 0) printer.Print(Text::TsxEndlessLoop, report.endlessLoop);
  switch (report.end) {
    case ImageEnd::Whole:
      if (tape.pieces.empty()) printer.Print(Text::TsxNothing);
      break;
    case ImageEnd::CutShort:
      printer.Print(Text::TsxCutShort, report.block, report.blockId);
      break;
    case ImageEnd::NoLength:
      printer.Print(Text::TsxNoLength, report.block, report.blockId);
      break;
    case ImageEnd::OverLimit:
      printer.Print(Text::TsxOverLimit, report.block, static_cast<unsigned>(LongestImageHours));
      break;
    case ImageEnd::BadVersion:
      printer.Print(Text::TsxVersion, report.major, report.minor);
      return false;
  }
  return !tape.pieces.empty();
}
