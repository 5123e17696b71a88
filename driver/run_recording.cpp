#include "driver/run_recording.h"

#include "driver/input_file.h"
#include "driver/messages.h"
#include "driver/name_field.h"
#include "driver/play_watch.h"
#include "output/ring_sink.h"
#include "output/wave_device.h"
#include "output/wave_ring.h"
#include "signal/raw_layout.h"
#include "signal/settings.h"
#include "signal/tape_player.h"

Tape LaidTape;

// Standard input has no name to give the tape: the MSX's blank name.
constexpr std::array<uint8_t, 6> BlankName = {' ', ' ', ' ', ' ', ' ', ' '};

// Reads the input and lays it out; false after a message when there is
// nothing to play.
static bool LayOut(TapeMode mode, const std::string& path) {
  std::vector<uint8_t> input;
  int error = 0;
  switch (ReadWholeInput(path, input, error)) {
    case InputRead::OpenFailed:
      PrintMessage(MsgFileOpenFailed, path.c_str(), error);
      return false;
    case InputRead::TooLarge:
      PrintMessage(MsgTooLarge);
      return false;
    case InputRead::Read:
      break;
  }
  const std::array<uint8_t, 6> name = path == StandardInputPath ? BlankName : NameField(path);
  if (LayOutRawFile(mode, std::move(input), name, LaidTape) == LayoutResult::TooLarge) {
    PrintMessage(MsgTooLarge);
    return false;
  }
  return true;
}

static void Play() {
  const MMRESULT result = OpenDevice();
  if (SampleRate == 0) {
    char text[MAXERRORLENGTH] = {};
    DeviceErrorText(result, text);
    PrintMessage(MsgDeviceOpenFailed, text);
    return;
  }
  AllocateSlots();
  StartWatch(LaidTape);
  const bool sent = PlayTape(LaidTape, RingSink);
  if (sent) WatchPlayOut();
  if (Control.stopWanted) {
    // The listener wants silence now, not the rest of the ring.
    EndWatch(false);
    CloseDevice();
    PrintMessage(MsgStoppedByUser);
    return;
  }
  DrainSlots();
  EndWatch(sent && !DeviceFailed);
  if (DeviceFailed) PrintMessage(MsgDeviceFailed);
  CloseDevice();
}

int RunRecording(TapeMode mode, const std::string& path) {
  if (LayOut(mode, path)) Play();
  ReleaseSlots();
  return 0;
}
