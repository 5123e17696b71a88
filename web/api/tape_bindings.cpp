// The page's tape (web/API.md): layOut and the tape it gives, over
// web/api/web_tape.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <memory>
#include <string>

#include "tape/turbo_format.h"
#include "web/api/js_values.h"
#include "web/api/web_tape.h"

using emscripten::val;

namespace {

// The rate a WAV file is written at when none is asked for, as the
// console's --sample-rate (cli/run_target.h).
constexpr uint32_t DefaultRate = 48000;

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
    case ListedKind::Test:
      return "test";
    case ListedKind::ImageBlock:
      return "block";
    case ListedKind::Own:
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
  // Whoever passes BinaryThenStart must pass addresses as well, since they are read here without a
  // test. For the other ways of loading they may be empty, and start is left out.
  if (loading == Loading::BinaryThenStart) object.set("start", a->start);
  return object;
}

// Any name but "ja" gives English, the empty one included.
Language LanguageNamed(const std::string& name) {
  return name == "ja" ? Language::Japanese : Language::English;
}

// The tape as JavaScript holds it. Copies of this object share one WebTape through the pointer,
// and so share the samples it renders, which are made once for all of them. 64-bit counts go out
// as doubles, which hold whole numbers exactly up to 2^53.
class JsTape {
 public:
  explicit JsTape(std::shared_ptr<WebTape> tape) : tape_(std::move(tape)) {}

  uint32_t rate() const { return tape_->Rate(); }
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
      // The key exists on image block rows alone; on the others the page reads undefined.
      if (file.kind == ListedKind::ImageBlock) row.set("blockId", file.blockId);
      row.set("startSample", static_cast<double>(file.startSample));
      row.set("sampleCount", static_cast<double>(file.sampleCount));
      // The same place twice, in samples and in seconds: a startSample of 72000 at a rate of 48000
      // gives a start of 1.5.
      row.set("start", static_cast<double>(file.startSample) / tape_->Rate());
      row.set("duration", static_cast<double>(file.sampleCount) / tape_->Rate());
      // A turbo row tells its speed, a test row neither speed nor typing, and each other row what
      // to type.
      if (file.kind == ListedKind::Turbo) {
        row.set("turboSpeed", file.turboSpeed);
      } else if (file.kind != ListedKind::Test) {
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

  // The sample counts from where the tape begins to play and must not be negative, as it is cast
  // to an unsigned integer; a fraction is dropped.
  val fileAt(double sample) const {
    const HeardFile heard = tape_->FileAt(static_cast<uint64_t>(sample));
    val file = val::object();
    file.set("index", heard.index);
    file.set("name", heard.quotedName);
    return file;
  }

  // One lookup answers for both the file and its typing, so the two cannot disagree. The later
  // flag is true for each file but the first, whether or not its lead-in is still playing; leadIn
  // tells that.
  val typing(double sample) const {
    const HeardFile heard = tape_->FileAt(static_cast<uint64_t>(sample));
    val typing = val::object();
    typing.set("file", heard.index);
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
    // The same number serves as centre and swing: 128 gives 0, 0 gives -1 and 255 gives 127/128,
    // just under 1.
    constexpr float Centre = 128.0f;
    // The first call renders the whole tape, however few samples are asked for; later calls read
    // the kept ones.
    const std::vector<uint8_t>& samples = tape_->Samples();
    // Both ends are held within the tape, so last is never below first and the subtraction cannot
    // wrap. On a tape of 1000 samples, 300 from 900 gives 100 floats, and a start past the end
    // gives an empty array.
    const size_t first = std::min(static_cast<size_t>(std::max(from, 0.0)), samples.size());
    const size_t last = std::min(first + static_cast<size_t>(std::max(count, 0.0)), samples.size());
    std::vector<float> floats(last - first);
    for (size_t i = first; i < last; ++i) floats[i - first] = (samples[i] - Centre) / Centre;
    // The floats are freed on return, so the page needs the copy that slice makes, not the view.
    return val(emscripten::typed_memory_view(floats.size(), floats.data())).call<val>("slice");
  }

  val wav() const { return Bytes(tape_->Wav()); }

 private:
  std::shared_ptr<WebTape> tape_;
};

// A name that is neither "csave" nor "save" gives BSave without a failure.
TapeMode ModeNamed(const std::string& name) {
  if (name == "csave") return CSave;
  if (name == "save") return Save;
  return BSave;
}

// Takes the page's options and gives an object with one key: tape when the layout worked, error
// when it was refused. A refusal is thus a value the page looks at, not an exception it has to
// catch.
val LayOut(const val& choices) {
  TapeRequest request;
  request.check = Or<bool>(choices, "check", false);
  request.name = Or<std::string>(choices, "name", "");
  // The check has no file, so the bytes are read only without it and the page may leave them out.
  if (!request.check) {
    request.bytes = emscripten::convertJSArrayToNumberVector<uint8_t>(choices["bytes"]);
  }
  request.mode = ModeNamed(Or<std::string>(choices, "mode", "bsave"));
  request.turboSpeed = Or<uint32_t>(choices, "turbo", 0);
  SignalSettings& settings = request.settings;
  settings.rate = Or<uint32_t>(choices, "rate", DefaultRate);
  // With --turbo the BIOS's blocks play at its own speed, whatever the baud.
  settings.baud =
      request.turboSpeed != 0 ? BiosTurboBaud : Or<int32_t>(choices, "baud", DefaultBaudRate);
  settings.volume = static_cast<int8_t>(Or<int>(choices, "volume", DefaultVolume));
  settings.inverted = Or<bool>(choices, "invert", false);
  settings.pauseMs = Or<uint32_t>(choices, "pauseMs", DefaultFilePauseMs);
  std::optional<TapeFailure> failed;
  std::unique_ptr<WebTape> tape = WebTape::LaidOut(std::move(request), failed);
  val result = val::object();
  if (tape) {
    result.set("tape", val(JsTape(std::shared_ptr<WebTape>(std::move(tape)))));
    return result;
  }
  // LaidOut sets failed on each path that returns no tape, which is why it can be read here
  // without a test. A new refusal there has to keep to this.
  val error = val::object();
  error.set("message", failed->english);
  error.set("messageJa", failed->japanese);
  error.set("status", static_cast<int>(failed->status));
  result.set("error", error);
  return result;
}

}  // namespace

// rate and length are properties, read without parentheses and with no setter; the rest are calls.
// A Tape holds its samples in the module's memory until the page calls delete() on it.
EMSCRIPTEN_BINDINGS(qel_tape) {
  emscripten::function("layOut", &LayOut);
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
}
