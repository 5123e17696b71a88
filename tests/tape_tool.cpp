// Reads recordings for the tests that run the real program:
//   tape_tool decode RAW SAMPLE_RATE BAUD
//       the recording in the raw 8-bit samples of RAW, one event per line
//   tape_tool expect MODE FILE NAME BAUD SAMPLE_RATE
//       what a file must give in mode 0 (SAVE), 1 (BSAVE) or 2 (CSAVE), the
//       name field being NAME, in the same form
//   tape_tool find CAPTURE STREAM
//       checks that CAPTURE is silence, then STREAM sample for sample, then
//       silence; prints the sample at which STREAM begins
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "tests/expected_tape.h"
#include "tests/tape_decoder.h"

namespace {

std::vector<uint8_t> ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr uint8_t Silence = 0x80;

// A capture of a sound server begins and ends with its silence; the stream
// begins and ends with a level, so where it starts is the first other sample.
int Find(const std::vector<uint8_t>& capture, const std::vector<uint8_t>& stream) {
  if (stream.empty() || stream.front() == Silence || stream.back() == Silence) {
    throw std::runtime_error("the stream must begin and end off the centre line");
  }
  size_t start = 0;
  while (start < capture.size() && capture[start] == Silence) ++start;
  for (size_t i = 0; i < stream.size(); ++i) {
    if (start + i >= capture.size()) {
      std::printf("the capture ends after %zu of %zu samples\n", i, stream.size());
      return 1;
    }
    if (capture[start + i] != stream[i]) {
      std::printf("sample %zu of %zu (capture %zu) is 0x%02x, not 0x%02x\n", i, stream.size(),
                  start + i, capture[start + i], stream[i]);
      return 1;
    }
  }
  for (size_t i = start + stream.size(); i < capture.size(); ++i) {
    if (capture[i] != Silence) {
      std::printf("stray sample 0x%02x at %zu after the stream\n", capture[i], i);
      return 1;
    }
  }
  std::printf("%zu\n", start);
  return 0;
}

int Usage() {
  std::fputs("usage: tape_tool decode RAW SAMPLE_RATE BAUD\n"
             "       tape_tool expect MODE FILE NAME BAUD SAMPLE_RATE\n"
             "       tape_tool find CAPTURE STREAM\n", stderr);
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
