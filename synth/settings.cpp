#include "synth/settings.h"

int32_t BaudRate = DefaultBaudRate;
int8_t Volume = DefaultVolume;
uint32_t SampleRate = 0;
bool InvertedPolarity = false;
uint32_t FilePauseMs = DefaultFilePauseMs;
