#include "driver/run_recording.h"

#include "driver/input_file.h"
#include "driver/messages.h"
#include "output/wave_device.h"
#include "output/wave_ring.h"
#include "signal/cassette_layout.h"
#include "signal/settings.h"

constexpr uint64_t SecondsPerMinute = 60;  // the gap message gives m:ss

// Static: the read buffer is too large for a comfortable stack frame.
static InputFile Input;

int RunRecording(TapeMode mode, const std::string& path) {
  int error = 0;
  if (!OpenInputFile(path.c_str(), Input, error)) {
    PrintMessage(MsgFileOpenFailed, path.c_str(), error);
  } else {
    const MMRESULT result = OpenDevice();
    if (SampleRate == 0) {
      char text[MAXERRORLENGTH] = {};
      DeviceErrorText(result, text);
      PrintMessage(MsgDeviceOpenFailed, text);
      CloseInputFile(Input);
    } else {
      AllocateSlots();
      SendFile(mode, Input, path);
      DrainSlots();
      if (SoundGap) {
        const uint64_t second = GapSample / SampleRate;
        PrintMessage(MsgSoundGap, static_cast<unsigned>(second / SecondsPerMinute),
                     static_cast<unsigned>(second % SecondsPerMinute));
      } else if (DeviceFailed) {
        PrintMessage(MsgDeviceFailed);
      }
      CloseDevice();
      CloseInputFile(Input);
    }
  }
  ReleaseSlots();
  return 0;
}
