// Reads recordings for the tests that run the real program:
//   tape_tool decode RAW SAMPLE_RATE BAUD
//       the recording in the raw 8-bit samples of RAW, one event per line
//   tape_tool decode-image RAW SAMPLE_RATE
//       the same for a TSX image's MSX blocks at 1200 baud as played: bits
//       of 2916 T-states, the image's Low first (mirrored to be read), and a
//       millisecond of the last level before every pause
//   tape_tool expect MODE FILE NAME BAUD SAMPLE_RATE
//       what a file must give in mode 0 (SAVE), 1 (BSAVE) or 2 (CSAVE), the
//       name field being NAME, in the same form
//   tape_tool decode-turbo RAW SAMPLE_RATE
//       the turbo blocks in the raw 8-bit samples of RAW, one line each:
//       number, flags, length, CRC ok or bad, payload in hex
//   tape_tool find CAPTURE STREAM
//       checks that CAPTURE is silence, then STREAM sample for sample, then
//       silence; prints the sample at which STREAM begins. Exit 1 when it
//       is not; exit 3 when the stream is whole but has gaps of silence in it
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "tests/support/capture_match.h"
#include "tests/support/expected_tape.h"
#include "tests/support/tape_decoder.h"
#include "tests/support/turbo_decoder.h"

namespace {

std::vector<uint8_t> ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Exit 0: exact, and the stream's first sample is printed; 1: differs;
// 3: the whole stream with gaps of silence in it.
int Find(const std::vector<uint8_t>& capture, const std::vector<uint8_t>& stream) {
  constexpr int OnlyGaps = 3;
  const CaptureMatch match = MatchCapture(capture, stream);
  std::fputs(match.text.c_str(), stdout);
  switch (match.kind) {
    case CaptureMatch::Exact:
      std::printf("%zu\n", match.start);
      return 0;
    case CaptureMatch::OnlyGaps:
      std::printf("the whole stream, but with %zu gaps\n", match.gaps);
      return OnlyGaps;
    case CaptureMatch::Differs:
      break;
  }
  return 1;
}

// Decodes a recording of MSX blocks of a TSX image.
std::vector<TapeEvent> DecodeImage(std::vector<uint8_t> samples, uint32_t sampleRate) {
  constexpr double TStatesPerSecond = 3500000, MsxBitTStates = 2916;
  constexpr uint32_t MillisecondsPerSecond = 1000;
  constexpr int TwiceCentre = 2 * 0x80;
  for (uint8_t& s : samples) s = static_cast<uint8_t>(TwiceCentre - s);
  return DecodeTimedTape(samples, MsxBitTStates * sampleRate / TStatesPerSecond,
                         sampleRate / MillisecondsPerSecond);
}

int Usage() {
  std::fputs(
      "usage: tape_tool decode RAW SAMPLE_RATE BAUD\n"
      "       tape_tool decode-image RAW SAMPLE_RATE\n"
      "       tape_tool decode-turbo RAW SAMPLE_RATE\n"
      "       tape_tool expect MODE FILE NAME BAUD SAMPLE_RATE\n"
      "       tape_tool find CAPTURE STREAM\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "decode" && argc == 5) {
      const auto events = DecodeTape(ReadAll(argv[2]), static_cast<uint32_t>(std::atol(argv[3])),
                                     std::atoi(argv[4]));
      std::fputs(DescribeTape(events).c_str(), stdout);
      return 0;
    }
    if (command == "decode-image" && argc == 4) {
      const auto events = DecodeImage(ReadAll(argv[2]), static_cast<uint32_t>(std::atol(argv[3])));
      std::fputs(DescribeTape(events).c_str(), stdout);
      return 0;
    }
    if (command == "decode-turbo" && argc == 4) {
      const auto blocks = DecodeTurbo(ReadAll(argv[2]), static_cast<uint32_t>(std::atol(argv[3])));
      std::fputs(DescribeTurbo(blocks).c_str(), stdout);
      return 0;
    }
    if (command == "expect" && argc == 7) {
      const auto events =
          ExpectedRecording(static_cast<TapeMode>(std::atoi(argv[2])), ReadAll(argv[3]), argv[4],
                            std::atoi(argv[5]), static_cast<uint32_t>(std::atol(argv[6])));
      std::fputs(DescribeTape(events).c_str(), stdout);
      return 0;
    }
    if (command == "find" && argc == 4) return Find(ReadAll(argv[2]), ReadAll(argv[3]));
    return Usage();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tape_tool: %s\n", e.what());
    return 1;
  }
}
