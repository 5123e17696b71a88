#!/usr/bin/env python3
"""Writes a test tape for the cycle probe: a square wave in which each bit is
one full cycle, high half first, a short cycle a 0 and a long one a 1.

  make_tape.py OUT.wav RATE SHORT LONG BITS [DEGRADATION,...]

SHORT and LONG are cycle lengths in samples at RATE; BITS is 8 or 16. The
tape: silence, a leader of short cycles (lets a high-pass settle and the
probe lock on), then frames of a marker (a run of long cycles that random
bits do not make: a marker of longer cycles would have halves so long that a
high-pass splits them) and pseudo-random bits, then more leader so that the probe's buffer fills.
Degradations, applied in the order given:
  hpF      first-order high-pass at F Hz     lpF   first-order low-pass at F Hz
  volD     gain of D dB                     noiseD  white noise D dB below the signal
  humD     50 Hz (and 150 Hz 10 dB lower) D dB below the signal
  invert   polarity inverted                all   hp600,lp8000,vol-12,hum-20,noise-30,invert
The bits are printed (tape_bits) so that the analysis knows what was sent.
"""
import math
import random
import struct
import sys
import wave

SILENCE_SECONDS = 0.02
LEADER_CYCLES = 300
TRAILER_CYCLES = 1200
FRAMES = 12
FRAME_BITS = 256
MARKER_CYCLES = 32
AMPLITUDE = 0.5
SEED = 1
ALL = "hp600,lp8000,vol-12,hum-20,noise-30,invert"
HUM_HZ = 50
HUM_HARMONIC = 3
HUM_HARMONIC_DB = -10


def frame_bits(frame):
    rng = random.Random(SEED + frame)
    return [rng.getrandbits(1) for _ in range(FRAME_BITS)]


def tape_cycles(short, long):
    """The tape's cycles in samples, each tagged with the bit it carries
    ('L' leader, 'M' marker, 0 or 1)."""
    cycles = [(short, "L")] * LEADER_CYCLES
    for frame in range(FRAMES):
        cycles += [(long, "M")] * MARKER_CYCLES
        cycles += [(long if bit else short, bit) for bit in frame_bits(frame)]
    return cycles + [(short, "L")] * TRAILER_CYCLES


def square(cycles, rate):
    samples = [0.0] * int(SILENCE_SECONDS * rate)
    for length, _ in cycles:
        high = length // 2
        samples += [AMPLITUDE] * high + [-AMPLITUDE] * (length - high)
    return samples


def rms(samples):
    return math.sqrt(sum(s * s for s in samples) / len(samples))


def high_pass(samples, rate, hz):
    rc = 1 / (2 * math.pi * hz)
    a = rc / (rc + 1 / rate)
    out, last_in, last_out = [], 0.0, 0.0
    for s in samples:
        last_out = a * (last_out + s - last_in)
        last_in = s
        out.append(last_out)
    return out


def low_pass(samples, rate, hz):
    rc = 1 / (2 * math.pi * hz)
    a = (1 / rate) / (rc + 1 / rate)
    out, y = [], 0.0
    for s in samples:
        y += a * (s - y)
        out.append(y)
    return out


def db(value):
    return 10 ** (value / 20)


def degrade(samples, rate, name):
    if name == "invert":
        return [-s for s in samples]
    for prefix in ("hp", "lp", "vol", "noise", "hum"):
        if name.startswith(prefix):
            value = float(name[len(prefix):])
            break
    else:
        sys.exit(f"unknown degradation {name}")
    if prefix == "hp":
        return high_pass(samples, rate, value)
    if prefix == "lp":
        return low_pass(samples, rate, value)
    if prefix == "vol":
        return [s * db(value) for s in samples]
    level = rms(samples) * db(value)
    if prefix == "noise":
        rng = random.Random(SEED)
        return [s + rng.gauss(0, level) for s in samples]
    # A sine's peak is sqrt(2) times its RMS.
    peak = level * math.sqrt(2)
    harmonic = peak * db(HUM_HARMONIC_DB)
    return [s + peak * math.sin(2 * math.pi * HUM_HZ * i / rate)
            + harmonic * math.sin(2 * math.pi * HUM_HZ * HUM_HARMONIC * i / rate)
            for i, s in enumerate(samples)]


def write_wav(path, rate, bits, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(bits // 8)
        out.setframerate(rate)
        clipped = [max(-1.0, min(1.0, s)) for s in samples]
        if bits == 8:
            out.writeframes(bytes(round(128 + 127 * s) for s in clipped))
        else:
            out.writeframes(b"".join(struct.pack("<h", round(32767 * s)) for s in clipped))


def main():
    path, rate, short, long, bits = sys.argv[1], *map(int, sys.argv[2:6])
    steps = sys.argv[6] if len(sys.argv) > 6 else ""
    steps = steps.replace("all", ALL)
    cycles = tape_cycles(short, long)
    samples = square(cycles, rate)
    for name in filter(None, steps.split(",")):
        samples = degrade(samples, rate, name)
    write_wav(path, rate, bits, samples)


if __name__ == "__main__":
    main()
