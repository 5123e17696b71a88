// The page's API (web/API.md): the core's tape and reader as JavaScript
// objects, their values as plain objects and typed arrays.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <memory>
#include <string>

#include "tape/catalogue_facts.h"
#include "tape/turbo_format.h"
#include "web/api/web_reader.h"
#include "web/api/web_tape.h"

using emscripten::val;

namespace {

// The rate a WAV file is written at when none is asked for, as the
// console's --sample-rate (cli/run_target.h).
constexpr uint32_t DefaultRate = 48000;

// Reads one optional setting. A key the object lacks reads as undefined, so a missing key,
// undefined and null all give otherwise; 0 and false are values of their own and are kept.
template <typename T>
T Or(const val& object, const char* key, T otherwise) {
  const val value = object[key];
  return value.isUndefined() || value.isNull() ? otherwise : value.as<T>();
}

// The memory view is only a window on the module's own memory, good while the vector lives and
// that memory does not grow. Calling slice copies it at once into an array JavaScript owns, so the
// vector may go afterwards.
val Bytes(const std::vector<uint8_t>& bytes) {
  return val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<val>("slice");
}

// Without addresses the answer is null rather than undefined, so the row still has the key.
val Addresses(const std::optional<BinaryAddresses>& addresses) {
  if (!addresses) return val::null();
  val object = val::object();
  object.set("start", addresses->start);
  object.set("end", addresses->end);
  object.set("execute", addresses->execute);
  return object;
}

// The switch has no default, so a compiler can warn when a new Loading is not given a name here;
// Own leaves the switch for the last return.
const char* LoadingName(Loading loading) {
  switch (loading) {
    case Loading::Basic:
      return "basic";
    case Loading::Binary:
      return "binary";
    case Loading::BinaryThenStart:
      return "binaryThenStart";
    case Loading::Ascii:
      return "ascii";
    case Loading::Own:
      break;
  }
  return "own";
}

const char* KindName(ListedKind kind) {
  switch (kind) {
    case ListedKind::Basic:
      return "basic";
    case ListedKind::Binary:
      return "binary";
    case ListedKind::Ascii:
      return "ascii";
    case ListedKind::Turbo:
      return "turbo";
    case ListedKind::ImageBlock:
      return "block";
    case ListedKind::Own:
      break;
  }
  return "own";
}

// NoHeader and ImageBlock both come out as "own" here, while KindName gives an image block a name
// of its own, "block".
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

// What to type for a file: the way it loads, the command, and for a binary
// started by USR the address it starts at.
val Typing(Loading loading, const std::string& command, const std::optional<BinaryAddresses>& a) {
  val object = val::object();
  object.set("loading", std::string(LoadingName(loading)));
  object.set("command", command);
  // The optional is read unchecked, so a caller passing BinaryThenStart must pass addresses with
  // it.
  if (loading == Loading::BinaryThenStart) object.set("start", a->start);
  return object;
}

// Every name but "ja" gives English, an unknown language included.
Language LanguageNamed(const std::string& name) {
  return name == "ja" ? Language::Japanese : Language::English;
}

// What the page holds as a tape. Embind copies this object when it is put into a val, and the
// shared pointer lets the copies stand for one WebTape. The methods build new JavaScript values at
// each call, so changing a result does not change the tape.
class JsTape {
 public:
  explicit JsTape(std::shared_ptr<WebTape> tape) : tape_(std::move(tape)) {}

  uint32_t rate() const { return tape_->Rate(); }
  // JavaScript's numbers are doubles, which hold whole numbers exactly up to 2^53; sample counts
  // and sizes go out this way throughout.
  double length() const { return static_cast<double>(tape_->Length()); }

  val rows() const {
    val rows = val::array();
    for (const ListedFile& file : tape_->Rows()) {
      val row = val::object();
      row.set("number", file.number);
      row.set("name", file.quotedName);
      row.set("kind", std::string(KindName(file.kind)));
      row.set("bytes", static_cast<double>(file.bytes));
      row.set("addresses", Addresses(file.addresses));
      // Only image blocks get this key; on other rows the page reads undefined.
      if (file.kind == ListedKind::ImageBlock) row.set("blockId", file.blockId);
      row.set("startSample", static_cast<double>(file.startSample));
      row.set("sampleCount", static_cast<double>(file.sampleCount));
      // Seconds, next to the same position in samples. The cast comes before the division to keep
      // the fraction: sample 24000 at rate 48000 is 0.5, where whole numbers would give 0.
      row.set("start", static_cast<double>(file.startSample) / tape_->Rate());
      row.set("duration", static_cast<double>(file.sampleCount) / tape_->Rate());
      // A row has either turboSpeed or typing, never both, so the page must look at kind before it
      // reads one of them.
      if (file.kind == ListedKind::Turbo) {
        row.set("turboSpeed", file.turboSpeed);
      } else {
        row.set("typing", Typing(file.loading, file.command, file.addresses));
      }
      val blocks = val::array();
      for (const ListedBlock& block : file.blocks) {
        val b = val::object();
        b.set("number", block.number);
        b.set("id", block.id);
        b.set("stops", block.stops);
        blocks.call<void>("push", b);
      }
      row.set("blocks", blocks);
      rows.call<void>("push", row);
    }
    return rows;
  }

  val places() const {
    val places = val::array();
    for (const TapePlace& place : tape_->Places()) {
      val p = val::object();
      p.set("sample", static_cast<double>(place.sample));
      p.set("file", place.file);
      places.call<void>("push", p);
    }
    return places;
  }

  val fileAt(double sample) const {
    // The cast drops the fraction, so 1.9 asks for sample 1. The position must not be negative, as
    // C++ does not define that conversion to an unsigned type.
    const HeardFile heard = tape_->FileAt(static_cast<uint64_t>(sample));
    val file = val::object();
    file.set("index", heard.index);
    file.set("name", heard.quotedName);
    return file;
  }

  // Finds the file as fileAt does, then tells how to load it from there. Unlike the typing in
  // rows, this object carries no start address.
  val typing(double sample) const {
    const HeardFile heard = tape_->FileAt(static_cast<uint64_t>(sample));
    val typing = val::object();
    typing.set("file", heard.index);
    // True from the second file on, as the index of the first is 0.
    typing.set("later", heard.index > 0);
    typing.set("leadIn", heard.leadIn);
    typing.set("loading", std::string(LoadingName(heard.loading)));
    typing.set("command", heard.command);
    return typing;
  }

  val notes(const std::string& language) const {
    val notes = val::array();
    for (const std::string& note : tape_->Notes(LanguageNamed(language))) {
      notes.call<void>("push", note);
    }
    return notes;
  }

  // (sample - centre) / swing of the 8-bit range: the WAV's samples as
  // floats from -1 to 1.
  val render(double from, double count) const {
    constexpr float Centre = 128.0f;
    const std::vector<uint8_t>& samples = tape_->Samples();
    // Both ends are clamped to the tape. With 1000 samples, from 900 and count 200 give first 900
    // and last 1000, so 100 floats; a from beyond the end gives none.
    const size_t first = std::min(static_cast<size_t>(std::max(from, 0.0)), samples.size());
    const size_t last = std::min(first + static_cast<size_t>(std::max(count, 0.0)), samples.size());
    std::vector<float> floats(last - first);
    // Sample 0 becomes -1, 128 becomes 0 and 255 becomes 127/128, just under 1.
    for (size_t i = first; i < last; ++i) floats[i - first] = (samples[i] - Centre) / Centre;
    // The floats are local and go when this returns, so the page must get a copy and not the view.
    return val(emscripten::typed_memory_view(floats.size(), floats.data())).call<val>("slice");
  }

  val wav() const { return Bytes(tape_->Wav()); }

 private:
  std::shared_ptr<WebTape> tape_;
};

// Any name but these two means BSave, in line with the "bsave" LayOut falls back on.
TapeMode ModeNamed(const std::string& name) {
  if (name == "csave") return CSave;
  if (name == "save") return Save;
  return BSave;
}

// Turns the page's choices into a request and lays out the tape. The result has either tape or
// error, and a failure to lay out comes back as that error object.
val LayOut(const val& choices) {
  TapeRequest request;
  request.name = Or<std::string>(choices, "name", "");
  // The one choice without a default: bytes must be there, as an array of numbers. Its contents
  // are copied into the request.
  request.bytes = emscripten::convertJSArrayToNumberVector<uint8_t>(choices["bytes"]);
  request.mode = ModeNamed(Or<std::string>(choices, "mode", "bsave"));
  request.turboSpeed = Or<uint32_t>(choices, "turbo", 0);
  SignalSettings& settings = request.settings;
  settings.rate = Or<uint32_t>(choices, "rate", DefaultRate);
  // With --turbo the BIOS's blocks play at its own speed, whatever the baud.
  settings.baud =
      request.turboSpeed != 0 ? BiosTurboBaud : Or<int32_t>(choices, "baud", DefaultBaudRate);
  // Read as an int, then kept in eight signed bits, which hold -128 to 127.
  settings.volume = static_cast<int8_t>(Or<int>(choices, "volume", DefaultVolume));
  settings.inverted = Or<bool>(choices, "invert", false);
  settings.pauseMs = Or<uint32_t>(choices, "pauseMs", DefaultFilePauseMs);
  std::optional<TapeFailure> failed;
  // The request is moved from here, so nothing below may read it. A null tape must come with
  // failed filled in, as the error is built from it unchecked.
  std::unique_ptr<WebTape> tape = WebTape::LaidOut(std::move(request), failed);
  val result = val::object();
  if (tape) {
    result.set("tape", val(JsTape(std::shared_ptr<WebTape>(std::move(tape)))));
    return result;
  }
  val error = val::object();
  // Both languages go out together, so the page can switch between them without laying out again.
  error.set("message", failed->english);
  error.set("messageJa", failed->japanese);
  error.set("status", static_cast<int>(failed->status));
  result.set("error", error);
  return result;
}

// Holds its WebReader by value. The sample rate is fixed when it is made, and rows uses it to turn
// positions into seconds.
class JsReader {
 public:
  explicit JsReader(uint32_t sampleRate) : reader_(sampleRate) {}

  void feed(const val& samples) {
    // The samples are copied out of the JavaScript array, so the page may reuse its buffer once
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

  // Defined further down, after BlockRow and the naming functions it calls.
  val rows() const;

 private:
  WebReader reader_;
};

val BlockRow(size_t index, const ReadBlock& block, uint32_t rate) {
  val row = val::object();
  // The index counts from 0 and the number shown from 1, so block 0 is shown as 1.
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

// Lists the files found first and the turbo files after them, in one array.
val JsReader::rows() const {
  const uint32_t rate = reader_.SampleRate();
  const std::vector<ReadBlock>& blocks = reader_.Blocks();
  val rows = val::array();
  // Runs on through both loops: after two ordinary files, the first turbo file is number 3.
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
    for (const size_t index : found.blocks) {
      // found.blocks holds indices into all the reader's blocks, so numbering does not restart
      // with each file: a file with indices 2 and 3 shows blocks 3 and 4.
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
    // Addresses are passed on only for a binary; other turbo kinds show null.
    row.set("addresses", file.kind == TurboKind::Binary ? Addresses(file.addresses) : val::null());
    val parts = val::array();
    for (const TurboPart& part : file.parts) {
      val p = val::object();
      p.set("number", part.number);
      p.set("doubt", std::string(DoubtName(part.doubt)));
      // A part need not have a block. One without gets only its number and doubt, and the page
      // reads start, bitsPerSecond and inverted as undefined.
      if (part.block) {
        const TurboBlock& block = turbo[*part.block];
        p.set("start", static_cast<double>(block.start) / rate);
        p.set("bitsPerSecond", block.bitsPerSecond);
        p.set("inverted", block.inverted);
      }
      parts.call<void>("push", p);
    }
    // The same key as on ordinary rows but with other fields inside, so the page must tell the
    // rows apart by kind, which is "turbo" here.
    row.set("blocks", parts);
    rows.call<void>("push", row);
  }
  return rows;
}

}  // namespace

// The strings are the names JavaScript calls, so changing one changes the page's API whatever the
// C++ method is called.
EMSCRIPTEN_BINDINGS(qel) {
  emscripten::function("layOut", &LayOut);
  // No constructor is bound, so the page gets a Tape from layOut. Its properties have getters only
  // and cannot be set. As with any embind object, its C++ memory is held until the page calls
  // delete().
  emscripten::class_<JsTape>("Tape")
      .property("rate", &JsTape::rate)
      .property("length", &JsTape::length)
      .function("rows", &JsTape::rows)
      .function("places", &JsTape::places)
      .function("fileAt", &JsTape::fileAt)
      .function("typing", &JsTape::typing)
      .function("notes", &JsTape::notes)
      .function("render", &JsTape::render)
      .function("wav", &JsTape::wav);
  // The page makes a Reader itself, with new and a sample rate, and must likewise delete() it.
  emscripten::class_<JsReader>("Reader")
      .constructor<uint32_t>()
      .function("feed", &JsReader::feed)
      .function("finish", &JsReader::finish)
      .function("status", &JsReader::status)
      .function("rows", &JsReader::rows)
      .function("cas", &JsReader::cas)
      .function("files", &JsReader::files);
}
