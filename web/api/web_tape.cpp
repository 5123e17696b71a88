/*
 * Lays a file or the check's tape out in pieces, then answers the page's questions about it and
 * renders it. LaidOut is the way in: it refuses a tape with no pieces or a rate too low for it,
 * and otherwise builds a WebTape. The constructor counts once where each piece starts in samples,
 * and the lists, the lookups and the rendering all work from that count. After that only the
 * rendered samples change, from absent to kept.
 */
#include "web/api/web_tape.h"

#include <map>

#include "formats/check_layout.h"
#include "formats/file_choice.h"
#include "synth/turbo_rate.h"
#include "synth/wav_header.h"
#include "tape/catalogue_facts.h"
#include "tape/tape_places.h"
#include "texts/made_text.h"
#include "web/api/layout_texts.h"
#include "web/api/sample_store.h"

namespace {

// The first of the file's numbers --start takes: where a play without it
// begins.
constexpr uint32_t FirstStart = 1;

// Makes the message in both languages at once, as the language is not known here and the page
// picks one.
TapeFailure FailureOf(Text text, FailureStatus status, const char* option, const char* value) {
  return {MadeText(Language::English, text, option, value),
          MadeText(Language::Japanese, text, option, value), status};
}

// A kind known from the file itself decides first. Only a file without a header is judged by the
// tape: turbo, then the check's signal, and Own when neither fits.
ListedKind KindOf(const Tape& tape, const CatalogueEntry& entry) {
  switch (entry.file.kind) {
    case FileKind::Basic:
      return ListedKind::Basic;
    case FileKind::Binary:
      return ListedKind::Binary;
    case FileKind::Ascii:
      return ListedKind::Ascii;
    case FileKind::ImageBlock:
      return ListedKind::ImageBlock;
    case FileKind::NoHeader:
      break;
  }
  if (ReadByTurboStage(tape, entry)) return ListedKind::Turbo;
  return CheckSignalPart(tape, entry) ? ListedKind::Test : ListedKind::Own;
}

// The image blocks the file's pieces come from, in the order first heard
// (a loop's once), as play/tape_list shows them.
std::vector<ListedBlock> BlocksOf(const Tape& tape, const CatalogueEntry& entry) {
  std::vector<ListedBlock> blocks;
  std::map<uint32_t, size_t> seen;  // a block's number: its place in blocks
  for (uint64_t p = entry.firstPiece; p < entry.endPiece; ++p) {
    const TapePiece& piece = tape.pieces[p];
    if (piece.imageBlock == 0) continue;
    const bool stops = piece.kind == PieceKind::Stop;
    // Pieces from blocks 3, 3, 5 and 3 give two entries, 3 and 5. A Stop piece marks its block
    // even when the block was already listed by an earlier piece.
    const auto [at, added] = seen.try_emplace(piece.imageBlock, blocks.size());
    if (added) {
      blocks.push_back({piece.imageBlock, piece.imageBlockId, stops});
    } else if (stops) {
      blocks[at->second].stops = true;
    }
  }
  return blocks;
}

// The check's tape at the checker's baud, as the console's --check plays
// it; or the file's.
Layout LayOutRequest(TapeRequest& request) {
  // Changes the caller's request: LaidOut judges the rate by this baud afterwards, so it must be
  // set before that test. In the other branch the bytes are moved out and the request no longer
  // holds them.
  if (request.check) {
    request.settings.baud = CheckerBaud;
    return LayOutCheck();
  }
  const std::array<uint8_t, 6> name = NameFieldOf(request.name);
  return LayOutFile(request.name, std::move(request.bytes), name,
                    {request.mode, false, request.turboSpeed, request.settings.pauseMs});
}

// A rate too low for the tape's fastest cycles, in the console's words:
// only the check tape has turbo pieces at speeds of their own.
TapeFailure RateTooLow(const Tape& tape, uint32_t lowest) {
  if (tape.turboSpeed == 0) {
    return {MadeText(Language::English, Text::CheckRateTooLow, lowest),
            MadeText(Language::Japanese, Text::CheckRateTooLow, lowest),
            FailureStatus::BadCommandLine};
  }
  return {MadeText(Language::English, Text::TurboRateTooLow, tape.turboSpeed, lowest),
          MadeText(Language::Japanese, Text::TurboRateTooLow, tape.turboSpeed, lowest),
          FailureStatus::BadCommandLine};
}

}  // namespace

// On success failed is left as it was; on each refusal it is set and null is returned.
std::unique_ptr<WebTape> WebTape::LaidOut(TapeRequest request, std::optional<TapeFailure>& failed) {
  Layout layout = LayOutRequest(request);
  // This test comes before those of the rate, and it also guarantees the constructor and FileAt at
  // least one piece.
  if (layout.tape.pieces.empty()) {
    // The console prints every note, then fails.
    failed = TapeFailure{{}, {}, FailureStatus::Failed};
    for (const LayoutMessage& message : layout.messages) {
      failed->english += LayoutNoteText(Language::English, message);
      failed->japanese += LayoutNoteText(Language::Japanese, message);
    }
    return nullptr;
  }
  // The WAV file's refusals (play/tape_run): a rate that gives a quarter of
  // a 1-bit less than a sample, or that turbo cycles are not told apart at.
  const SignalSettings& settings = request.settings;
  if (settings.rate < MinimumSampleRate(settings.baud)) {
    const std::string rate = std::to_string(settings.rate);
    failed = FailureOf(Text::BadOptionValue, FailureStatus::BadCommandLine, "--sample-rate",
                       rate.c_str());
    return nullptr;
  }
  // The first test needs the settings alone; this one looks at the laid out tape too, so a rate
  // may pass there and still fail here.
  const uint32_t lowest = LowestTapeRate(layout.tape, settings.baud);
  if (settings.rate < lowest) {
    failed = RateTooLow(layout.tape, lowest);
    return nullptr;
  }
  // The constructor is private, which make_unique could not reach.
  return std::unique_ptr<WebTape>(new WebTape(std::move(layout), settings));
}

// Members are set in the order the class declares them, and each step uses earlier ones: the count
// needs layout_ and settings_, first_ needs count_ and firstPiece_. Moving a field in the header
// can break this. The parameter has been moved from, so the later steps read layout_ instead.
// Piece 0 stands in when no start is found.
WebTape::WebTape(Layout layout, const SignalSettings& settings)
    : layout_(std::move(layout)),
      settings_(settings),
      count_(CountTapeSamples(layout_.tape, settings_, false)),
      firstPiece_(StartPiece(layout_.tape, FirstStart).value_or(0)),
      first_(count_.starts[firstPiece_]),
      leadInEnds_(LeadInEnds(layout_.tape)) {}

std::vector<ListedFile> WebTape::Rows() const {
  // A copy, because PlaceInSamples writes into the catalogue and this method leaves the tape
  // unchanged.
  Catalogue catalogue = layout_.catalogue;
  std::vector<uint64_t> starts;
  starts.reserve(count_.starts.size());
  for (const PieceStart& start : count_.starts) starts.push_back(start.sample);
  PlaceInSamples(catalogue, starts);
  const Tape& tape = layout_.tape;
  std::vector<ListedFile> rows;
  for (size_t f = 0; f < catalogue.size(); ++f) {
    const CatalogueEntry& entry = catalogue[f];
    const ListedKind kind = KindOf(tape, entry);
    rows.push_back({static_cast<uint32_t>(f + 1), QuotedName(entry.file.name), kind,
                    DataBytes(tape, entry), entry.file.addresses, entry.file.blockId,
                    entry.startSample, entry.sampleCount, LoadingOf(entry.file),
                    TypedCommand(entry.file), kind == ListedKind::Turbo ? tape.turboSpeed : 0,
                    BlocksOf(tape, entry)});
  }
  return rows;
}

std::vector<TapePlace> WebTape::Places() const {
  std::vector<TapePlace> places;
  for (const size_t piece : LeadInPieces(layout_.tape)) {
    // Pieces before the start are not played, and subtracting first_ from them would wrap the
    // unsigned number. With first_ at sample 1000, a lead-in at 5000 becomes place 4000.
    if (piece < firstPiece_) continue;
    places.push_back(
        {count_.starts[piece].sample - first_.sample, layout_.tape.pieces[piece].file});
  }
  return places;
}

HeardFile WebTape::FileAt(uint64_t sample) const {
  // The caller counts from where the play begins, while starts counts from the tape's first piece,
  // so first_ is added back.
  const size_t piece = PieceAt(count_.starts, first_.sample + sample);
  const uint32_t index = layout_.tape.pieces[piece].file;
  const TapeFile& file = layout_.tape.files[index];
  // The first file never counts as a lead-in here, even while its own is heard.
  const bool leadIn = index > 0 && piece < leadInEnds_[index];
  return {index, QuotedName(file.name), leadIn, LoadingOf(file), TypedCommand(file)};
}

std::vector<std::string> WebTape::Notes(Language language) const {
  std::vector<std::string> notes;
  for (const LayoutMessage& message : layout_.messages) {
    notes.push_back(LayoutNoteText(language, message));
  }
  return notes;
}

const std::vector<uint8_t>& WebTape::Samples() {
  // Tests whether a rendering exists, not whether it holds samples, so an empty one is not made
  // again. The reference returned lasts as long as this WebTape.
  if (!samples_) {
    SampleStore store;
    PlayerControl control;
    TapeRenderer(settings_, control).Play(layout_.tape, store, firstPiece_, first_);
    samples_ = store.Take();
  }
  return *samples_;
}

std::vector<uint8_t> WebTape::Wav() {
  const std::vector<uint8_t>& samples = Samples();
  // The header is given the number of samples without the padding byte, as RIFF leaves that byte
  // out of a chunk's size.
  const std::array<uint8_t, WavHeaderSize> header = WavHeader(samples.size(), settings_.rate);
  std::vector<uint8_t> wav(header.begin(), header.end());
  wav.insert(wav.end(), samples.begin(), samples.end());
  if (WavPadded(samples.size())) wav.push_back(0);
  return wav;
}
