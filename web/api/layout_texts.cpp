/*
 * Gives each layout note its text in the language asked for, filled in from that same message.
 * Which fields are read depends on the note: block and id for a block cut short, block and hours
 * for one over the limit.
 */
#include "web/api/layout_texts.h"

#include "formats/turbo_loader.h"
#include "texts/made_text.h"

// The same texts and arguments as play/image_report's, which prints them
// through the console's printer; the page has no console.
std::string LayoutNoteText(Language language, const LayoutMessage& m) {
  // There is no default case, so a compiler that checks switches over enums can point at a note
  // added without a text.
  switch (m.note) {
    case LayoutNote::TooLarge:
      return MadeText(language, Text::TooLarge);
    case LayoutNote::BlocksSkipped:
      return MadeText(language, Text::TsxSkipped, m.count, m.block, m.id);
    case LayoutNote::EndlessLoop:
      return MadeText(language, Text::TsxEndlessLoop, m.block);
    case LayoutNote::CutShort:
      return MadeText(language, Text::TsxCutShort, m.block, m.id);
    case LayoutNote::NoLength:
      return MadeText(language, Text::TsxNoLength, m.block, m.id);
    case LayoutNote::OverLimit:
      return MadeText(language, Text::TsxOverLimit, m.block, m.hours);
    case LayoutNote::TooManyBlocks:
      return MadeText(language, Text::CasTooManyBlocks, m.block, m.count);
    case LayoutNote::BadVersion:
      return MadeText(language, Text::TsxVersion, m.major, m.minor);
    case LayoutNote::NothingToPlay:
      return MadeText(language, Text::TsxNothing);
    case LayoutNote::NotCasImage:
      return MadeText(language, Text::NotCasImage);
    case LayoutNote::NotTsxImage:
      return MadeText(language, Text::NotTsxImage);
    case LayoutNote::RomMapper:
      return MadeText(language, Text::RomMapper);
    case LayoutNote::RomSize:
      return MadeText(language, Text::RomSize);
    case LayoutNote::RomNoHeader:
      return MadeText(language, Text::RomNoHeader);
    case LayoutNote::TurboBinaryPlace: {
      // The number shown comes from the loader stage, not from the message, so it follows when the
      // stage's origin or bufferEnd moves.
      const TurboLoader stage = TheTurboLoader();
      return MadeText(language, Text::TurboBinaryPlace,
                      static_cast<unsigned>(stage.bufferEnd - stage.origin));
    }
    case LayoutNote::BiosSpeedOnly:
      return MadeText(language, Text::BiosSpeedOnly, m.count);
  }
  // Reached only by a value outside the cases; appending the empty string changes nothing.
  return {};
}
