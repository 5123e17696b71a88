/*
 * Runs a BIOS reader and a turbo reader over the same samples, and sorts out what they found when
 * the recording ends. Finish fills the four result lists; the methods after it only read them.
 */
#include "web/api/web_reader.h"

#include "decode/file_doubt.h"
#include "formats/cas_writer.h"

WebReader::WebReader(uint32_t sampleRate)
    : sampleRate_(sampleRate), reader_(sampleRate), turboReader_(sampleRate) {}

void WebReader::Feed(std::span<const float> samples) {
  reader_.Feed(samples);
  turboReader_.Feed(samples);
}

void WebReader::Finish() {
  reader_.Finish();
  turboReader_.Finish();
  turbo_ = turboReader_.TakeBlocks();
  // The turbo blocks have to be taken first, since they decide which of the BIOS reader's blocks
  // stay.
  blocks_ = OutsideTurboBlocks(reader_.TakeBlocks(), turbo_);
  files_ = FindFiles(BlockBytes());
  turboFiles_ = FindTurboFiles(blocks_, files_, turbo_);
}

// Keeps the order of blocks_, so an index into these bytes also fits blocks_.
std::vector<std::vector<uint8_t>> WebReader::BlockBytes() const {
  std::vector<std::vector<uint8_t>> bytes;
  bytes.reserve(blocks_.size());
  for (const ReadBlock& block : blocks_) bytes.push_back(block.bytes);
  return bytes;
}

// As record/recording_end judges the recording's end, its files written.
int WebReader::Status() const {
  constexpr int Done = 0, Failed = 1;  // the console's exit statuses
  if (blocks_.empty() && turbo_.empty()) return Failed;
  for (const FoundFile& file : files_) {
    if (FileInDoubt(file, blocks_)) return Failed;
  }
  for (const TurboFile& file : turboFiles_) {
    if (file.InDoubt()) return Failed;
  }
  return Done;
}

std::vector<uint8_t> WebReader::CasImage() const { return CasImageOf(BlockBytes()); }

std::vector<ExtractedFile> WebReader::Extracted() const {
  return ExtractedFiles(files_, BlockBytes(), turboFiles_);
}
