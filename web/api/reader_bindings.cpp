// The page's reader of recordings (web/API.md), over web/api/web_reader.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

#include "tape/catalogue_facts.h"
#include "web/api/js_values.h"
#include "web/api/web_reader.h"

using emscripten::val;

namespace {

// ImageBlock gets the same name as a file with no header here, while KindName in tape_bindings
// calls it "block".
const char* FileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::Basic:
      return "basic";
    case FileKind::Binary:
      return "binary";
    case FileKind::Ascii:
      return "ascii";
    case FileKind::NoHeader:
    case FileKind::ImageBlock:
      break;
  }
  return "own";
}

// Wraps WebReader for JavaScript. The page calls feed as often as it has samples, then finish, and
// only then asks for rows, files, cas and status: until finish the lists are empty and status
// gives 1. Each question builds new JavaScript values, so the page may keep or change them freely.
class JsReader {
 public:
  explicit JsReader(uint32_t sampleRate) : reader_(sampleRate) {}

  void feed(const val& samples) {
    // Copies the page's samples into the module's memory, so its buffer is free for reuse once
    // feed returns.
    const std::vector<float> floats = emscripten::convertJSArrayToNumberVector<float>(samples);
    reader_.Feed(floats);
  }
  void finish() { reader_.Finish(); }
  int status() const { return reader_.Status(); }
  val cas() const { return Bytes(reader_.CasImage()); }

  val files() const {
    val files = val::array();
    for (const ExtractedFile& file : reader_.Extracted()) {
      val f = val::object();
      f.set("name", file.name);
      f.set("bytes", Bytes(file.bytes));
      files.call<void>("push", f);
    }
    return files;
  }

  val rows() const;

 private:
  WebReader reader_;
};

// The index counts from 0 over the blocks of the whole recording, and the number shown is one
// more, so a file's first block need not be number 1. The start goes out in seconds: a tone at
// sample 72000 of a 48000 Hz recording gives 1.5, the cast to double keeping the fraction.
val BlockRow(size_t index, const ReadBlock& block, uint32_t rate) {
  val row = val::object();
  row.set("number", static_cast<unsigned>(index + 1));
  row.set("start", static_cast<double>(block.toneStart) / rate);
  row.set("baud", block.baud);
  row.set("quality", block.quality);
  row.set("inverted", block.inverted);
  row.set("edgeBytes", block.edgeBytes);
  row.set("frameErrors", block.frameErrors);
  row.set("cut", block.cut);
  return row;
}

// None gives an empty string, which JavaScript takes as false, so the page can test the field
// directly.
const char* ProblemName(FileProblem problem) {
  switch (problem) {
    case FileProblem::NoData:
      return "noData";
    case FileProblem::BasicLinks:
      return "basicLinks";
    case FileProblem::BasicEnd:
      return "basicEnd";
    case FileProblem::BinaryLength:
      return "binaryLength";
    case FileProblem::BinaryAddresses:
      return "binaryAddresses";
    case FileProblem::TextEnd:
      return "textEnd";
    case FileProblem::TextShort:
      return "textShort";
    case FileProblem::HeaderCut:
      return "headerCut";
    case FileProblem::None:
      break;
  }
  return "";
}

const char* TurboKindName(TurboKind kind) {
  switch (kind) {
    case TurboKind::Rom:
      return "rom";
    case TurboKind::Binary:
      return "binary";
    case TurboKind::Unknown:
      break;
  }
  return "unknown";
}

const char* DoubtName(TurboDoubt doubt) {
  switch (doubt) {
    case TurboDoubt::Missing:
      return "missing";
    case TurboDoubt::Cut:
      return "cut";
    case TurboDoubt::Check:
      return "check";
    case TurboDoubt::Size:
      return "size";
    case TurboDoubt::None:
      break;
  }
  return "";
}

// Lists the BIOS's files first and the turbo files after them, with one number running through
// both: after two BIOS files the first turbo file is number 3. Both kinds of row share most keys,
// but turboKind is set on turbo rows alone and problem on the others alone.
val JsReader::rows() const {
  const uint32_t rate = reader_.SampleRate();
  const std::vector<ReadBlock>& blocks = reader_.Blocks();
  val rows = val::array();
  unsigned number = 0;
  for (const FoundFile& found : reader_.Files()) {
    val row = val::object();
    row.set("number", ++number);
    row.set("name", QuotedName(found.file.name));
    row.set("kind", std::string(FileKindName(found.file.kind)));
    row.set("bytes", static_cast<double>(found.size));
    row.set("addresses", Addresses(found.file.addresses));
    row.set("problem", std::string(ProblemName(found.problem)));
    val rowBlocks = val::array();
    // The file holds indexes into Blocks(), not the blocks themselves, so both have to come from
    // the same finish.
    for (const size_t index : found.blocks) {
      rowBlocks.call<void>("push", BlockRow(index, blocks[index], rate));
    }
    row.set("blocks", rowBlocks);
    rows.call<void>("push", row);
  }
  const std::vector<TurboBlock>& turbo = reader_.TurboBlocks();
  for (const TurboFile& file : reader_.TurboFiles()) {
    val row = val::object();
    row.set("number", ++number);
    row.set("name", QuotedName(file.name));
    row.set("kind", std::string("turbo"));
    row.set("turboKind", std::string(TurboKindName(file.kind)));
    row.set("bytes", static_cast<double>(file.bytes.size()));
    // Addresses are handed over for a turbo binary alone; the other kinds give null, whatever the
    // field holds.
    row.set("addresses", file.kind == TurboKind::Binary ? Addresses(file.addresses) : val::null());
    val parts = val::array();
    for (const TurboPart& part : file.parts) {
      val p = val::object();
      p.set("number", part.number);
      p.set("doubt", std::string(DoubtName(part.doubt)));
      // A part without a block keeps its number and doubt but gets no start, bitsPerSecond or
      // inverted, which the page then reads as undefined.
      if (part.block) {
        const TurboBlock& block = turbo[*part.block];
        p.set("start", static_cast<double>(block.start) / rate);
        p.set("bitsPerSecond", block.bitsPerSecond);
        p.set("inverted", block.inverted);
      }
      parts.call<void>("push", p);
    }
    row.set("blocks", parts);
    rows.call<void>("push", row);
  }
  return rows;
}

}  // namespace

// These strings are the names the page calls, so renaming one breaks its scripts. A Reader made in
// JavaScript lives in the module's memory until the page calls delete() on it.
EMSCRIPTEN_BINDINGS(qel_reader) {
  emscripten::class_<JsReader>("Reader")
      .constructor<uint32_t>()
      .function("feed", &JsReader::feed)
      .function("finish", &JsReader::finish)
      .function("status", &JsReader::status)
      .function("rows", &JsReader::rows)
      .function("cas", &JsReader::cas)
      .function("files", &JsReader::files);
}
