#include "synth/signal_settings.h"

// written only by the command line until it returns a value
int32_t BaudRate = DefaultBaudRate;
int8_t Volume = DefaultVolume;
bool InvertedPolarity = false;
uint32_t FilePauseMs = DefaultFilePauseMs;
