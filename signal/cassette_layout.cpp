#include "signal/cassette_layout.h"

#include <cmath>

#include "output/wave_ring.h"
#include "signal/bit_writer.h"
#include "signal/disk_formats.h"
#include "signal/kept_frames.h"
#include "signal/name_field.h"
#include "signal/settings.h"

// The single-precision number nearest to 1/1200: slightly more than 1/1200,
// which makes every tone and silence one unit longer than BaudRate * L / 1200.
constexpr float BaudScale = 1.0f / 1200.0f;

// File-type byte per TapeMode, sent ten times after the long tone.
constexpr uint8_t TypeIdBytes[] = {0xEA, 0xD0, 0xD3};
constexpr int TypeIdRepeats = 10;

constexpr int SilenceLength = 100;
constexpr int BitsPerToneUnit = 10;
constexpr int BitsPerSilenceUnit = 10;
constexpr uint8_t SilenceLevel = 0x80;  // the centre line of unsigned 8-bit PCM

constexpr uint64_t SaveBlockSize = 256;  // LOAD "CAS:" reads ASCII in 256-byte blocks
constexpr uint8_t SaveFillByte = 0x1A;   // end of text for the MSX
constexpr int CSaveTrailerLength = 7;    // CLOAD stops after ten zeros: line end, end link, these

uint64_t UnitCount(int length) {
  const double target = static_cast<double>(BaudRate) * static_cast<double>(BaudScale) * length;
  // Units go out until as many have been sent as the target, at least one.
  const double units = std::ceil(target);
  return units < 1.0 ? 1 : static_cast<uint64_t>(units);
}

// One unit is one slot: acquire, append, submit. A slot that cannot be had
// (the device has failed) drops the unit.
template <typename Append>
static void SendUnit(Append append) {
  if (!AcquireSlot()) return;
  WaveSlot& slot = SlotRing[CurrentSlot];
  AppendTarget target{slot.SampleData, static_cast<uint32_t>(slot.Header.dwBufferLength)};
  append(target);
  slot.Header.dwBufferLength = target.length;
  SubmitSlot();
}

void SendByte(int value) {
  SendUnit([value](AppendTarget& target) { AppendByteFrame(target, static_cast<uint8_t>(value)); });
}

void SendTone(ToneKind kind) {
  const uint64_t units = UnitCount(kind);
  for (uint64_t i = 0; i < units; ++i) {
    SendUnit([](AppendTarget& target) {
      for (int bit = 0; bit < BitsPerToneUnit; ++bit) WriteBit(target, 1);
    });
  }
}

void SendSilence() {
  const uint64_t units = UnitCount(SilenceLength);
  // Whole samples per bit: shorter than ten bit times where the rates do not
  // divide, and it leaves PhaseCarry alone.
  const uint32_t samples = SampleRate / static_cast<uint32_t>(BaudRate) * BitsPerSilenceUnit;
  for (uint64_t i = 0; i < units; ++i) {
    SendUnit([samples](AppendTarget& target) {
      for (uint32_t n = 0; n < samples; ++n) target.data[target.length + n] = SilenceLevel;
      target.length += samples;
    });
  }
}

static void SendWord(uint16_t word) {
  SendByte(word & 0xFF);
  SendByte(word >> 8);
}

// BLOAD stores from start to end inclusive, so the end is the last address;
// an empty file keeps an all-zero block.
static void SendAddressBlock(const TapeData& data, uint64_t size) {
  if (data.ownAddresses) {
    SendWord(data.start);
    SendWord(data.end);
    SendWord(data.execute);
    return;
  }
  SendWord(0);
  SendWord(size == 0 ? 0 : static_cast<uint16_t>(size - 1));
  SendWord(0);
}

// Sends one block's data as it reads it; returns how many bytes it sent.
static uint64_t SendBlockData(TapeMode mode, InputFile& file, const TapeData& data) {
  uint64_t count = 0;
  if (InputFileSize(file) <= data.skip) return count;
  while (!DeviceFailed && count < data.limit) {
    const int value = ReadInputByte(file);
    if (value < 0) break;
    SendByte(value);
    ++count;
    if (mode == Save && count == SaveBlockSize) break;
    if (data.skip + count >= InputFileSize(file)) break;
  }
  return count;
}

void SendFile(TapeMode mode, InputFile& file, const std::string& path) {
  size_t headLength = 0;
  const uint8_t* head = InputHead(file, headLength);
  const TapeData data = ExamineDiskHeader(mode, head, headLength, InputFileSize(file));
  for (uint64_t i = 0; i < data.skip; ++i) ReadInputByte(file);

  SendTone(LongTone);
  for (int i = 0; i < TypeIdRepeats; ++i) SendByte(TypeIdBytes[mode]);
  for (uint8_t byte : NameField(path)) SendByte(byte);
  for (;;) {
    SendSilence();
    SendTone(ShortTone);
    if (mode == BSave) SendAddressBlock(data, InputFileSize(file));
    const uint64_t count = SendBlockData(mode, file, data);
    if (mode == CSave) {
      for (int i = 0; i < CSaveTrailerLength; ++i) SendByte(0x00);
      return;
    }
    if (mode == BSave) return;
    for (uint64_t i = count; i < SaveBlockSize; ++i) SendByte(SaveFillByte);
    if (count < SaveBlockSize) return;
  }
}
