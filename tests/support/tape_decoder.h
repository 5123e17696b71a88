#pragma once
// Reads a cassette signal back the way the MSX does, by the lengths of the
// runs between level changes, without knowing how it was made. Tests check
// what the program recorded by decoding it, not by restating the synthesizer.
#include <cstdint>
#include <string>
#include <vector>

struct TapeEvent {
  enum Kind { Silence, Ones, Byte } kind;
  uint64_t count;  // Silence: samples at the centre line; Ones: 1-bits outside frames
  uint8_t value;   // Byte: the frame's data byte
  bool operator==(const TapeEvent&) const = default;
};

// Decodes 8-bit samples made at sampleRate and baudRate into silences, runs of
// 1-bits (header tones) and byte frames (a 0 start bit, eight data bits least
// significant first, two 1 stop bits). Throws std::runtime_error on a signal
// that is none of these.
std::vector<TapeEvent> DecodeTape(const std::vector<uint8_t>& samples, uint32_t sampleRate,
                                  int32_t baudRate);

// The recording a mode must give, as events: the long tone of longUnits tone
// units, ten file-type bytes, the name field, then each block's silence of
// silenceUnits units of silenceSamples each, its short tone, and its bytes.
struct ExpectedTape {
  std::vector<TapeEvent> events;
  void Tone(uint64_t units) { events.push_back({TapeEvent::Ones, units * 10, 0}); }
  void Silence(uint64_t units, uint64_t samplesPerUnit) {
    events.push_back({TapeEvent::Silence, units * samplesPerUnit, 0});
  }
  void Bytes(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) events.push_back({TapeEvent::Byte, 1, b});
  }
  void Repeat(uint8_t byte, size_t times) { Bytes(std::vector<uint8_t>(times, byte)); }
};

// The same for a signal whose bits are samplesPerBit long, not necessarily a
// whole number of samples (a tape image timed in its own clock), and whose
// every stretch of signal ends in one run of finishSamples, give or take a
// sample, at a level of its own (the level a tape image holds for the first
// millisecond of a pause); that run is not read as bits. 0: no such run.
std::vector<TapeEvent> DecodeTimedTape(const std::vector<uint8_t>& samples, double samplesPerBit,
                                       uint64_t finishSamples);

// One line per event, runs of the same byte folded, for readable diffs.
std::string DescribeTape(const std::vector<TapeEvent>& events);
