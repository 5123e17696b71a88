#pragma once
// The recording written to a WAV file (RIFF/WAVE, PCM, unsigned 8-bit, mono)
// instead of the sound output: the player's units land in a large buffer that
// goes to the file in big writes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "synth/unit_sink.h"

// The path that names standard output.
constexpr char WavToStandardOutput[] = "-";

class WavWriter final : public UnitSink {
 public:
  WavWriter();
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Creates the file and writes its header for a recording of totalSamples
  // at rate. False, with the system's error code, when it cannot be created
  // or the recording would not fit in a WAV file.
  bool Create(const std::string& path, uint64_t totalSamples, uint32_t rate, int& error);

  // Writes what is left and closes the file. False, with the system's error
  // code, when any write failed or fewer samples came than the header
  // announced; the partial file is then removed when it is a regular file
  // that the path itself names (standard output, a device, a FIFO and a
  // link's target are left).
  bool Finish(int& error);

  // The renderer's sink, once the file is created.
  bool begin(AppendTarget& target) override;
  void finish(const AppendTarget& target) override;

 private:
  bool IsStandardOutput() const { return path_ == WavToStandardOutput; }
  void Flush();

  FILE* output_ = nullptr;
  std::string path_;
  uint64_t expected_ = 0;
  uint64_t written_ = 0;
  int writeError_ = 0;  // the first one; 0 while all went well
  std::vector<uint8_t> buffer_;
  size_t filled_ = 0;
};
