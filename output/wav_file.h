#pragma once
// The recording written to a WAV file (RIFF/WAVE, PCM, unsigned 8-bit, mono)
// instead of the sound output: the player's units land in a large buffer that
// goes to the file in big writes.
#include <cstdint>
#include <string>

#include "synth/unit_sink.h"

// The path that names standard output.
constexpr char WavToStandardOutput[] = "-";

// Creates the file and writes its header for a recording of totalSamples at
// rate. False, with the system's error code, when it cannot be created
// or the recording would not fit in a WAV file.
bool CreateWavFile(const std::string& path, uint32_t rate, uint64_t totalSamples, int& error);

// Takes the units of the recording once the file is created.
class WavSink final : public UnitSink {
 public:
  bool begin(AppendTarget& target) override;
  void finish(const AppendTarget& target) override;
};

// Writes what is left and closes the file. False, with the system's error
// code, when any write failed or fewer samples came than the header
// announced; the partial file is then removed when it is a regular file that
// the path itself names (standard output, a device, a FIFO and a link's
// target are left).
bool FinishWavFile(int& error);
