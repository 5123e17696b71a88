#pragma once
#include <cstdint>
// Include after the wave-out types (output/wave_port.h does).
//
// Not winmm calls: the layers under the ring add them, since winmm tells of
// neither a sound that ran out in the middle nor a device that has stopped
// answering, and has no word for the end of what is to be played.
//
// Asked after each wait:
//   WaveOutPlaying  nothing wrong so far;
//   WaveOutRanDry   the device ran out of sound after the first sound of the
//                   recording while more of it was to come, and plays no more:
//                   the recording has a gap of silence, and *gapSamples is set
//                   to the samples played before the gap;
//   WaveOutLost     the device has failed, or a call into it did not return
//                   in time; it plays no more.
enum WaveOutHealth { WaveOutPlaying, WaveOutRanDry, WaveOutLost };
WaveOutHealth WaveOutCheck(HWAVEOUT device, uint64_t* gapSamples);

// How much later than its own play time a buffer may come back from a
// device that still plays: what the sound system behind the layer may hold
// back. Beyond it the device is taken to have stopped.
DWORD WaveOutGraceMs(HWAVEOUT device);

// The ring's word that the whole recording is queued and nothing more will
// come. Only from then on may a layer drain its stream or send a tail of its
// own: a queue that merely ran empty for a moment in the middle is no end,
// and draining it would put silence into the tape.
void WaveOutFinish(HWAVEOUT device);
