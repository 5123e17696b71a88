#pragma once
// The turbo tape: after a first stage that the BIOS loads, blocks that our
// own Z80 reader (msx/turbo_loader.asm) reads at several times BIOS speed.
// Every bit is one whole square cycle, its high half first: a short cycle
// is a 0, a long one a 1, bytes most significant bit first. A block is a
// pilot of short cycles (the reader measures the speed from it), a mark
// (one high half a whole short cycle long, then the short cycle's low
// half), its header, payload and check, then the next block's pilot (or
// the tail after the last). The mark's long half tells the reader which
// way round the signal arrives.
#include <array>
#include <cstdint>

// Speeds by their bits a second on random data (as many 0s as 1s).
constexpr std::array<uint32_t, 7> TurboSpeeds = {4000, 5000, 6000, 7000, 8000, 9000, 10000};
constexpr uint32_t DefaultTurboSpeed = 6000;

// A long cycle is 7/4 of a short one: the reader's threshold, 11/8 of the
// short cycle it measured, falls between them at every speed.
constexpr uint32_t LongCycleQuarters = 7;
constexpr uint32_t ShortCycleQuarters = 4;

// A cycle's samples at a rate: the speed's mean cycle split 4:7 between a
// short and a long one, each rounded to whole samples, so that every
// cycle of a kind is alike.
constexpr uint32_t TurboCycleSamples(uint32_t speed, uint32_t rate, bool one) {
  const uint64_t quarters = one ? LongCycleQuarters : ShortCycleQuarters;
  const uint64_t numerator = 2ull * quarters * rate;  // mean cycle = 1/speed = (4+7)/2 quarters
  const uint64_t denominator = uint64_t{ShortCycleQuarters + LongCycleQuarters} * speed;
  return static_cast<uint32_t>((numerator + denominator / 2) / denominator);
}
// A cycle of n samples: its high half first, the longer where n is odd.
constexpr uint32_t HighHalfSamples(uint32_t cycle) { return cycle - cycle / 2; }
constexpr uint32_t LowHalfSamples(uint32_t cycle) { return cycle / 2; }
// Below these a reader can no longer tell the cycles apart (at low sample rates).
constexpr uint32_t MinShortCycleSamples = 3;
constexpr uint32_t MinCycleDifferenceSamples = 2;

// Pilots, in milliseconds of short cycles: the first gives the first stage
// time to start; the others the reader time to check and unpack the block
// before and still lock on; the tail closes the last block's last cycle.
constexpr uint32_t FirstPilotMs = 1000;
constexpr uint32_t PilotMs = 300;
constexpr uint32_t TailMs = 200;

// Each block carries up to this many of the file's bytes, before packing;
// block n (from 1) holds bytes [(n-1) * TurboBlockBytes, n * TurboBlockBytes).
constexpr uint32_t TurboBlockBytes = 4096;

// The header: number (from 1), flags, payload length (low byte first),
// and a check of those four bytes.
constexpr uint32_t TurboHeaderBytes = 5;
constexpr uint8_t TurboPacked = 0x01;  // flags: the payload is an LZ4 block
constexpr uint8_t TurboHeaderSeed = 0x5A;
constexpr uint8_t TurboHeaderCheck(uint8_t number, uint8_t flags, uint8_t lengthLow,
                                   uint8_t lengthHigh) {
  return static_cast<uint8_t>(TurboHeaderSeed ^ number ^ flags ^ lengthLow ^ lengthHigh);
}
// After the payload: the CRC-16 (tape/crc16.h) of header and payload, high byte first.
constexpr uint32_t TurboCheckBytes = 2;

// The BIOS's own blocks under --turbo: as fast as every MSX the public
// reports cover reads them (they read up to 3,690 baud and more).
constexpr int32_t BiosTurboBaud = 3600;
