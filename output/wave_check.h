#pragma once
// Include after the wave-out types (output/wave_port.h does).
//
// Not a winmm call: the layers under the ring add it, since winmm tells of
// neither a sound that ran out in the middle nor a device that has stopped
// answering. Asked after each wait:
//   WaveOutPlaying  nothing wrong so far;
//   WaveOutRanDry   the device ran out of sound after the first sound of the
//                   recording while more of it was to come, and plays no more:
//                   the recording has a gap of silence, and *gapBytes is set
//                   to the bytes played before the gap;
//   WaveOutLost     the device has failed, or a call into it did not return
//                   in time; it plays no more.
enum WaveOutHealth { WaveOutPlaying, WaveOutRanDry, WaveOutLost };
WaveOutHealth WaveOutCheck(HWAVEOUT device, DWORD* gapBytes);
