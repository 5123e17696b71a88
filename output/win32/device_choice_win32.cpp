// winmm numbers its outputs from 0; a name is matched by its start, since
// Windows shortens long device names to 31 characters anyway.
#include <windows.h>
#include <mmsystem.h>

#include <cctype>

#include "output/device_choice.h"
#include "output/win32/winmm_device.h"

namespace {

bool IsNumber(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool StartsWithIgnoringCase(const std::string& name, const std::string& start) {
  if (start.size() > name.size()) return false;
  for (size_t i = 0; i < start.size(); ++i) {
    const auto a = static_cast<unsigned char>(name[i]);
    const auto b = static_cast<unsigned char>(start[i]);
    if (std::tolower(a) != std::tolower(b)) return false;
  }
  return true;
}

std::string DeviceName(UINT id) {
  WAVEOUTCAPSA caps{};
  if (waveOutGetDevCapsA(id, &caps, sizeof caps) != MMSYSERR_NOERROR) return "";
  return caps.szPname;
}

// Beyond this a number is no device: it only has to stay inside UINT.
constexpr size_t LongestDeviceNumber = 9;

}  // namespace

bool ChosenDeviceId(const std::string& choice, UINT& id) {
  id = WAVE_MAPPER;
  if (choice.empty()) return true;
  const UINT count = waveOutGetNumDevs();
  if (IsNumber(choice)) {
    if (choice.size() > LongestDeviceNumber) return false;
    const auto number = static_cast<UINT>(std::stoul(choice));
    if (number >= count) return false;
    id = number;
    return true;
  }
  for (UINT device = 0; device < count; ++device) {
    if (StartsWithIgnoringCase(DeviceName(device), choice)) {
      id = device;
      return true;
    }
  }
  return false;
}

std::vector<std::string> ListedDevices() {
  std::vector<std::string> lines;
  const UINT count = waveOutGetNumDevs();
  for (UINT device = 0; device < count; ++device) {
    lines.push_back(std::to_string(device) + ": " + DeviceName(device));
  }
  return lines;
}
