// The check tape as laid out: the checker's file, its pause, then every
// part in order with its name, lead, index and body as tape/check_signal.h
// gives them; the random bits against a computation by hand; the checker's
// file decoded back from its sound at 1200 baud.
#include <gtest/gtest.h>

#include <string>

#include "formats/check_layout.h"
#include "formats/checker.h"
#include "synth/tape_renderer.h"
#include "tests/support/kept_units.h"
#include "tests/support/tape_decoder.h"

namespace {

std::string NameText(const std::array<uint8_t, 6>& name) { return {name.begin(), name.end()}; }

// One part's expected layout: its name, the lead's cycles, and its body's
// first piece.
struct PartCase {
  CheckPart part;
  const char* name;
  uint64_t leadCycles;  // 700 Hz for 1.5 s first, 0.6 s after
  PieceKind body;
  uint64_t bodyCount;  // cycles or bytes
  uint32_t rate;       // baud or speed
};
// The polarity: 1200 Hz for 0.5 s. The BIOS parts: a second of bits, 1200
// to 3600, eight a byte; the turbo parts: a pilot, then a second of bits.
const PartCase PartCases[] = {
    {CheckPart::Polarity, "POLAR ", 1050, PieceKind::Cycles, 600, 0},
    {CheckPart::Bios1200, "B1200 ", 420, PieceKind::BiosBits, 150, 1200},
    {CheckPart::Bios2400, "B2400 ", 420, PieceKind::BiosBits, 300, 2400},
    {CheckPart::Bios3600, "B3600 ", 420, PieceKind::BiosBits, 450, 3600},
    {CheckPart::Turbo4000, "T4000 ", 420, PieceKind::TurboPilot, 100, 4000},
    {CheckPart::Turbo5000, "T5000 ", 420, PieceKind::TurboPilot, 100, 5000},
    {CheckPart::Turbo6000, "T6000 ", 420, PieceKind::TurboPilot, 100, 6000},
    {CheckPart::Turbo7000, "T7000 ", 420, PieceKind::TurboPilot, 100, 7000},
    {CheckPart::Turbo8000, "T8000 ", 420, PieceKind::TurboPilot, 100, 8000},
    {CheckPart::Turbo9000, "T9000 ", 420, PieceKind::TurboPilot, 100, 9000},
    {CheckPart::Turbo10000, "T10000", 420, PieceKind::TurboPilot, 100, 10000},
};

TEST(CheckLayout, TheCheckerComesFirstAsABinaryForBloadThenItsPause) {
  const Layout layout = LayOutCheck();
  const Checker checker = TheChecker();
  ASSERT_EQ(layout.catalogue.size(), 1u + CheckPartCount);
  const CatalogueEntry& first = layout.catalogue[0];
  EXPECT_EQ(NameText(first.file.name), "CHECK ");
  EXPECT_EQ(first.file.kind, FileKind::Binary);
  ASSERT_TRUE(first.file.addresses);
  EXPECT_EQ(first.file.addresses->start, checker.origin);
  EXPECT_EQ(first.file.addresses->end, checker.origin + checker.length - 1);
  EXPECT_EQ(first.file.addresses->execute, checker.execute);
  const TapePiece& pause = layout.tape.pieces[first.endPiece - 1];
  EXPECT_EQ(pause.kind, PieceKind::Hold);
  EXPECT_EQ(pause.count, 1500u);
  EXPECT_TRUE(layout.messages.empty());
}

TEST(CheckLayout, EveryPartHasItsNameLeadIndexAndBodyInOrder) {
  const Layout layout = LayOutCheck();
  const Tape& tape = layout.tape;
  ASSERT_EQ(layout.catalogue.size(), 1u + std::size(PartCases));
  for (size_t i = 0; i < std::size(PartCases); ++i) {
    const PartCase& c = PartCases[i];
    SCOPED_TRACE(c.name);
    const CatalogueEntry& entry = layout.catalogue[i + 1];
    EXPECT_EQ(NameText(entry.file.name), c.name);
    EXPECT_EQ(NameText(CheckPartName(c.part)), c.name);
    EXPECT_EQ(entry.file.kind, FileKind::NoHeader);
    ASSERT_GE(entry.endPiece - entry.firstPiece, 4u);
    const TapePiece* piece = &tape.pieces[entry.firstPiece];
    auto shapeOf = [&](const TapePiece& p) { return tape.cycleShapes[p.first]; };
    // The lead at 700 Hz, symmetric, where a pause may begin.
    EXPECT_EQ(piece[0].kind, PieceKind::Cycles);
    EXPECT_TRUE(piece[0].blockStart);
    EXPECT_EQ(piece[0].count, c.leadCycles);
    EXPECT_EQ(shapeOf(piece[0]).hz, 700u);
    EXPECT_EQ(shapeOf(piece[0]).highShare, shapeOf(piece[0]).lowShare);
    // The index: the part's number in cycles of 1400 Hz; two lead cycles.
    EXPECT_EQ(piece[1].kind, PieceKind::Cycles);
    EXPECT_EQ(piece[1].count, i + 1);
    EXPECT_EQ(shapeOf(piece[1]).hz, 1400u);
    EXPECT_EQ(shapeOf(piece[1]).highShare, shapeOf(piece[1]).lowShare);
    EXPECT_EQ(piece[2].kind, PieceKind::Cycles);
    EXPECT_EQ(piece[2].count, 2u);
    EXPECT_EQ(shapeOf(piece[2]).hz, 700u);
    // The body.
    EXPECT_EQ(piece[3].kind, c.body);
    EXPECT_EQ(piece[3].count, c.bodyCount);
    if (c.body == PieceKind::Cycles) {
      EXPECT_EQ(shapeOf(piece[3]).hz, 1200u);
      EXPECT_EQ(shapeOf(piece[3]).highShare, 1u);
      EXPECT_EQ(shapeOf(piece[3]).lowShare, 2u);
    } else {
      EXPECT_EQ(piece[3].rate, c.rate);
    }
    if (c.body == PieceKind::TurboPilot) {
      ASSERT_GE(entry.endPiece - entry.firstPiece, 5u);
      EXPECT_EQ(piece[4].kind, PieceKind::TurboBytes);
      EXPECT_EQ(piece[4].rate, c.rate);
      EXPECT_EQ(piece[4].count, c.rate / 8);  // a second's bits
    }
  }
  // The tail: a last lead of 0.6 s, the last part's.
  const TapePiece& tail = tape.pieces.back();
  EXPECT_EQ(tail.kind, PieceKind::Cycles);
  EXPECT_EQ(tail.count, 420u);
  EXPECT_EQ(tail.file, CheckPartCount);
}

// The LFSR of tape/check_signal.h stepped by hand from ACE1h (taps B400h,
// the low bit out before the shift): ACE1 gives 1 (5670 ^ B400 = E270),
// E270 0, 7138 0, 389C 0, 1C4E 0, 0E27 1 (B313), B313 1 (ED89), ED89 1
// (C2C4); C2C4 0, 6162 0, 30B1 1 (AC58), AC58 0, 562C 0, 2B16 0, 158B 1
// (BEC5), BEC5 1. First byte 10000111, second 00100011.
TEST(CheckLayout, TheRandomBitsFollowTheLfsrFromItsSeed) {
  const std::vector<uint8_t> bytes = CheckBitBytes(16);
  ASSERT_EQ(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0x87);
  EXPECT_EQ(bytes[1], 0x23);
  // x^16 + x^14 + x^13 + x^11 + 1 is of maximal length: the state comes
  // back to the seed after 65535 steps, and not before.
  uint16_t state = CheckLfsrSeed;
  uint32_t steps = 0;
  do {
    NextCheckBit(state);
    ++steps;
  } while (state != CheckLfsrSeed && steps <= 65536);
  EXPECT_EQ(steps, 65535u);
}

TEST(CheckLayout, EveryPartsBitsBeginAgainAtTheSeed) {
  const Layout layout = LayOutCheck();
  const Tape& tape = layout.tape;
  for (const TapePiece& piece : tape.pieces) {
    if (piece.kind != PieceKind::BiosBits && piece.kind != PieceKind::TurboBytes) continue;
    SCOPED_TRACE(piece.rate);
    const std::vector<uint8_t> expected = CheckBitBytes(piece.count * 8);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), tape.bytes.begin() + piece.first));
    EXPECT_EQ(tape.bytes[piece.first], 0x87);
  }
}

// The checker's file as the MSX hears it: tone, header, gap, tone and the
// data block of its addresses and bytes, read back at 1200 baud.
TEST(CheckLayout, TheCheckersFileDecodesToItsBytesAt1200Baud) {
  const Layout layout = LayOutCheck();
  Tape checkerOnly = layout.tape;
  checkerOnly.pieces.resize(layout.catalogue[0].endPiece);
  const SignalSettings settings{CheckerBaud, 10, 48000, false, DefaultFilePauseMs};
  PlayerControl control;
  KeptUnits.clear();
  ASSERT_TRUE(TapeRenderer(settings, control).Play(checkerOnly, KeptUnitSink));
  std::vector<uint8_t> read;
  for (const TapeEvent& event : DecodeTape(KeptSamples(), settings.rate, settings.baud)) {
    if (event.kind == TapeEvent::Byte) read.push_back(event.value);
  }
  const Checker checker = TheChecker();
  const uint16_t end = static_cast<uint16_t>(checker.origin + checker.length - 1);
  std::vector<uint8_t> expected(10, 0xD0);
  for (const char c : std::string("CHECK ")) expected.push_back(static_cast<uint8_t>(c));
  for (const uint16_t word : {checker.origin, end, checker.execute}) {
    expected.push_back(static_cast<uint8_t>(word));
    expected.push_back(static_cast<uint8_t>(word >> 8));
  }
  expected.insert(expected.end(), checker.bytes, checker.bytes + checker.length);
  EXPECT_EQ(read, expected);
}

}  // namespace
