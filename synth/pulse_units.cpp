#include "synth/pulse_units.h"

#include "synth/pulse_clock.h"
#include "synth/unit_writer.h"

namespace {

constexpr int BitsPerByte = 8;
constexpr int LastBit = BitsPerByte - 1;
constexpr int PulseLevels = 3;  // Low, High, Centre

uint8_t LevelSample(const SignalSettings& settings, PulseLevel level) {
  switch (level) {
    case PulseLevel::Low:
      return LowSample(settings);
    case PulseLevel::High:
      return HighSample(settings);
    case PulseLevel::Centre:
      break;
  }
  return CentreSample;
}

PulseLevel Opposite(PulseLevel level) {
  return level == PulseLevel::Low ? PulseLevel::High : PulseLevel::Low;
}

// The carry and the levels are the piece's own while it is sent.
struct PulseWriter : UnitWriter {
  uint32_t rate;
  uint64_t carry;               // the pulse carry, from the piece's start on
  uint8_t levels[PulseLevels];  // the sample of each PulseLevel
};

uint8_t Sample(const PulseWriter& writer, PulseLevel level) {
  return writer.levels[static_cast<int>(level)];
}

bool AppendPulse(PulseWriter& writer, PulseLevel level, const PulseStep& step) {
  const uint64_t samples = step.samples(writer.carry);
  // Most pulses of a fast signal give none: nothing to fill.
  return samples == 0 || AppendLevel(writer, Sample(writer, level), samples);
}

// Pulses shorter than a sample outnumber the samples they give, so their run
// is made sample by sample, each the level at its sample point: the work is
// what is heard, however many pulses the run holds.
bool AppendShortPulses(PulseWriter& writer, const PulseRun& run) {
  ShortPulseWalk walk(run.tstates, writer.rate, writer.carry);
  const uint64_t samples =
      SpanSamples(uint64_t{run.tstates} * run.count, writer.rate, writer.carry);
  const uint8_t levels[2] = {Sample(writer, run.level), Sample(writer, Opposite(run.level))};
  return Emit(writer, samples, [&walk, &levels](uint8_t* out, uint32_t n) {
    ShortPulseWalk at = walk;  // in registers while the unit is filled
    for (uint32_t i = 0; i < n; ++i, at.next()) out[i] = levels[at.odd()];
    walk = at;
  });
}

bool SendRun(PulseWriter& writer, const PulseRun& run) {
  if (run.level == PulseLevel::Centre) {
    const uint64_t samples =
        SpanSamples(uint64_t{run.tstates} * run.count, writer.rate, writer.carry);
    return AppendLevel(writer, CentreSample, samples);
  }
  if (uint64_t{run.tstates} * writer.rate < TStatesPerSecond) {
    return AppendShortPulses(writer, run);
  }
  // Each pulse gives a sample or more.
  const PulseStep step(run.tstates, writer.rate);
  PulseLevel level = run.level;
  for (uint32_t i = 0; i < run.count; ++i) {
    if (!AppendPulse(writer, level, step)) return false;
    level = Opposite(level);
  }
  return true;
}

bool SendRuns(PulseWriter& writer, const PulseRun* runs, uint64_t count) {
  for (const PulseRun* run = runs; run != runs + count; ++run) {
    if (!SendRun(writer, *run)) return false;
  }
  return true;
}

// Data being sent: its coding, the pulse of a 0 bit and of a 1 bit worked
// out once, and the level of the next pulse.
struct DataSender {
  PulseWriter& writer;
  const PulseBits& bits;
  PulseStep steps[2];
  PulseLevel level;
};

bool SendBit(DataSender& data, int bit) {
  if (data.bits.direct) {
    return AppendPulse(data.writer, bit != 0 ? PulseLevel::High : PulseLevel::Low, data.steps[0]);
  }
  for (int i = 0; i < data.bits.pulsesPerBit[bit]; ++i) {
    if (!AppendPulse(data.writer, data.level, data.steps[bit])) return false;
    data.level = Opposite(data.level);
  }
  return true;
}

bool SendByte(DataSender& data, uint8_t byte, int dataBits) {
  const PulseBits& bits = data.bits;
  for (int i = 0; i < bits.leadingBits; ++i) {
    if (!SendBit(data, bits.leadingValue)) return false;
  }
  for (int i = 0; i < dataBits; ++i) {
    const int bit = (byte >> (bits.msbFirst ? LastBit - i : i)) & 1;
    if (!SendBit(data, bit)) return false;
  }
  for (int i = 0; i < bits.trailingBits; ++i) {
    if (!SendBit(data, bits.trailingValue)) return false;
  }
  return true;
}

bool SendData(PulseWriter& writer, const Tape& tape, const PulseBits& bits) {
  const uint8_t* bytes = tape.bytes.data() + bits.firstByte;
  DataSender data{
      writer,
      bits,
      {PulseStep(bits.pulseTStates[0], writer.rate), PulseStep(bits.pulseTStates[1], writer.rate)},
      bits.firstLevel};
  for (uint64_t i = 0; i < bits.byteCount; ++i) {
    const int dataBits = i + 1 == bits.byteCount ? bits.lastByteBits : BitsPerByte;
    if (!SendByte(data, bytes[i], dataBits)) return false;
  }
  return true;
}

}  // namespace

bool SendPulsePiece(const Tape& tape, const TapePiece& piece, UnitSink& sink,
                    const SignalSettings& settings, PlayerControl& control, uint64_t& carry) {
  PulseWriter writer{
      {sink, control, UnitLimit(settings.rate)},
      settings.rate,
      carry,
      {LevelSample(settings, PulseLevel::Low), LevelSample(settings, PulseLevel::High),
       LevelSample(settings, PulseLevel::Centre)}};
  const bool sent = piece.kind == PieceKind::Pulses
                        ? SendRuns(writer, tape.pulses.data() + piece.first, piece.count)
                        : SendData(writer, tape, tape.pulseData[piece.first]);
  carry = writer.carry;
  return sent && CloseUnit(writer);
}

uint64_t PulsePieceSamples(const Tape& tape, const TapePiece& piece, uint32_t rate,
                           uint64_t& carry) {
  if (piece.kind == PieceKind::PulseData) {
    return SpanSamples(tape.pulseData[piece.first].tstates, rate, carry);
  }
  uint64_t samples = 0;
  for (uint64_t i = piece.first; i < piece.first + piece.count; ++i) {
    samples += SpanSamples(uint64_t{tape.pulses[i].tstates} * tape.pulses[i].count, rate, carry);
  }
  return samples;
}
