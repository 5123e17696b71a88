/*
 * Plays a scripted recording into the program through one shared script, whose count of samples
 * given is the read position. Opening notes the rate, which later reads check against the dead
 * rates before giving anything. Once the samples run out, reads fail if a failure text is set,
 * otherwise they give silence.
 */
#include "tests/fakes/scripted_input.h"

#include <algorithm>
#include <memory>
#include <new>

#include "input/sound_input.h"

namespace {

InputScript SharedScript;

class ScriptedInput : public SoundInput {
 public:
  bool Open(uint32_t rate, std::string& error) override {
    // Noted before any failure, so a test also sees a rate whose open was refused or threw.
    Scripted.asked = rate;
    if (Scripted.outOfMemory) throw std::bad_alloc();
    error = Scripted.refusal;
    return Scripted.refusal.empty();
  }
  InputRead Read(float* samples, size_t count, uint32_t) override {
    InputRead read;
    if (Scripted.deadRates.count(Scripted.asked) != 0) {
      read.failed = true;
      read.error = "Timeout.";
      return read;
    }
    const std::vector<float>& script = Scripted.samples;
    if (Scripted.given >= script.size()) {
      if (!Scripted.failure.empty()) {
        read.failed = true;
        read.error = Scripted.failure;
        return read;
      }
      std::fill(samples, samples + count, 0.0f);
      Scripted.given += count;
      read.count = count;
      return read;
    }
    read.lost = Scripted.lostBefore.count(Scripted.given) != 0;
    // A read stops short of the next loss, so that it begins a read, and
    // of the next end asked for.
    size_t end = std::min(script.size(), Scripted.given + count);
    for (const std::set<size_t>* stops : {&Scripted.lostBefore, &Scripted.readEnds}) {
      // Strictly after the read's start, since a stop there would make the read empty. With a loss
      // at 30 and reads of 50, the first gives 0 to 29 and the next begins at 30, marked lost.
      const auto next = stops->upper_bound(Scripted.given);
      if (next != stops->end()) end = std::min(end, *next);
    }
    std::copy(script.begin() + static_cast<std::ptrdiff_t>(Scripted.given),
              script.begin() + static_cast<std::ptrdiff_t>(end), samples);
    read.count = end - Scripted.given;
    Scripted.given = end;
    return read;
  }
  uint32_t Rate() const override { return Scripted.asked; }
};

}  // namespace

InputScript& Scripted = SharedScript;

void ResetInputScript() { SharedScript = InputScript{}; }

std::unique_ptr<SoundInput> MakeSoundInput(const std::string&) {
  return std::make_unique<ScriptedInput>();
}
