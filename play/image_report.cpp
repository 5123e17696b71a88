/*
 * Turns the notes gathered while a tape was laid out into printed messages, and tells the caller
 * whether anything is left to play. ReportLayout hands the notes one by one to Print, which picks
 * the text by the note's kind and passes on just the fields that text takes. The order of the
 * arguments must match the placeholders of the text.
 */
#include "play/image_report.h"

#include "formats/turbo_loader.h"

static void Print(const LayoutMessage& m, const MessagePrinter& printer) {
  // There is no default: a note without a case here prints nothing.
  switch (m.note) {
    case LayoutNote::TooLarge:
      printer.Print(Text::TooLarge);
      break;
    case LayoutNote::BlocksSkipped:
      printer.Print(Text::TsxSkipped, m.count, m.block, m.id);
      break;
    case LayoutNote::EndlessLoop:
      printer.Print(Text::TsxEndlessLoop, m.block);
      break;
    case LayoutNote::CutShort:
      printer.Print(Text::TsxCutShort, m.block, m.id);
      break;
    case LayoutNote::NoLength:
      printer.Print(Text::TsxNoLength, m.block, m.id);
      break;
    case LayoutNote::OverLimit:
      printer.Print(Text::TsxOverLimit, m.block, m.hours);
      break;
    case LayoutNote::TooManyBlocks:
      printer.Print(Text::CasTooManyBlocks, m.block, m.count);
      break;
    case LayoutNote::BadVersion:
      printer.Print(Text::TsxVersion, m.major, m.minor);
      break;
    case LayoutNote::NothingToPlay:
      printer.Print(Text::TsxNothing);
      break;
    case LayoutNote::NotCasImage:
      printer.Print(Text::NotCasImage);
      break;
    case LayoutNote::NotTsxImage:
      printer.Print(Text::NotTsxImage);
      break;
    case LayoutNote::RomMapper:
      printer.Print(Text::RomMapper);
      break;
    case LayoutNote::RomSize:
      printer.Print(Text::RomSize);
      break;
    case LayoutNote::RomNoHeader:
      printer.Print(Text::RomNoHeader);
      break;
    // The figure does not come from the message but from the loader's own layout: the bytes from
    // its origin up to bufferEnd. The braces are needed because a local is initialised here, and
    // the cases after it could not be jumped to otherwise.
    case LayoutNote::TurboBinaryPlace: {
      const TurboLoader stage = TheTurboLoader();
      printer.Print(Text::TurboBinaryPlace, static_cast<unsigned>(stage.bufferEnd - stage.origin));
      break;
    }
    case LayoutNote::BiosSpeedOnly:
      printer.Print(Text::BiosSpeedOnly, m.count);
      break;
  }
}

bool ReportLayout(const Layout& layout, const MessagePrinter& printer) {
  for (const LayoutMessage& message : layout.messages) Print(message, printer);
  // The pieces alone decide: a layout with messages can still be played, and one without pieces is
  // refused even if it gave no message.
  return !layout.tape.pieces.empty();
}
