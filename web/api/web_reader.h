#pragma once
// A recording read back for the page, as --record and --decode read one:
// the BIOS's blocks and the turbo blocks beside them, the files they make,
// the CAS image and what --extract writes.
#include <cstdint>
#include <span>
#include <vector>

#include "decode/extracted_files.h"
#include "decode/read_block.h"
#include "decode/tape_reader.h"
#include "decode/turbo_block.h"
#include "decode/turbo_files.h"
#include "decode/turbo_reader.h"
#include "formats/found_files.h"

class WebReader {
 public:
  explicit WebReader(uint32_t sampleRate);

  // The next samples of the recording, one channel, from -1 to 1.
  void Feed(std::span<const float> samples);
  // The recording has ended: the blocks and files are known from here on.
  void Finish();

  uint32_t SampleRate() const { return sampleRate_; }
  const std::vector<ReadBlock>& Blocks() const { return blocks_; }
  const std::vector<TurboBlock>& TurboBlocks() const { return turbo_; }
  const std::vector<FoundFile>& Files() const { return files_; }
  const std::vector<TurboFile>& TurboFiles() const { return turboFiles_; }
  // The console's exit status for the recording: 0 when every block read
  // clean, 1 when something is in doubt or nothing was found.
  int Status() const;
  std::vector<uint8_t> CasImage() const;
  std::vector<ExtractedFile> Extracted() const;

 private:
  std::vector<std::vector<uint8_t>> BlockBytes() const;

  uint32_t sampleRate_;
  TapeReader reader_;
  TurboReader turboReader_;
  std::vector<ReadBlock> blocks_;
  std::vector<TurboBlock> turbo_;
  std::vector<FoundFile> files_;
  std::vector<TurboFile> turboFiles_;
};
