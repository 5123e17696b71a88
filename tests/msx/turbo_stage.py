#!/usr/bin/env python3
"""Finds in a turbo tape's WAV (tape/turbo_format.h) what the emulator test
needs: the first stage as BLOAD would load it, decoded by tape_tool from the
BIOS-speed part, and where that part ends: the first turbo pilot, the first
long run of the speed's short cycles. Writes the stage's bytes to STAGE and
prints "SECONDS START EXECUTE" (the pilot's start, BLOAD's addresses).
With --again N OUT, also writes the tape with block N's data spoilt and the
block played again after it, as the PC's left arrow plays it.
usage: turbo_stage.py WAV SPEED TAPE_TOOL STAGE [--again N OUT]"""
import os
import subprocess
import sys
import tempfile
import wave

SHORT_QUARTERS = 4
LONG_QUARTERS = 7
TAIL_MS = 200
BIOS_BAUD = 3600
ADDRESS_BLOCK = 6      # start, end, execute, low bytes first
SPOILT_SAMPLES = 64    # inverted in the middle of a block: its CRC fails


def fail(text):
    sys.exit(f"turbo_stage: {text}")


def read_wav(path):
    with wave.open(path) as w:
        rate, width, frames = w.getframerate(), w.getsampwidth(), w.readframes(w.getnframes())
    if w.getnchannels() != 1 or width not in (1, 2):
        fail("not a mono 8- or 16-bit WAV")
    return rate, width, frames


def levels(width, frames):
    """Each sample: above the middle or not."""
    if width == 1:
        return [b >= 128 for b in frames]
    return [int.from_bytes(frames[i:i + 2], "little", signed=True) >= 0 for i in range(0, len(frames), 2)]


def short_cycle(speed, rate):
    """The format's short cycle in samples: 4/11 of two mean bits, rounded."""
    numerator = 2 * SHORT_QUARTERS * rate
    denominator = (SHORT_QUARTERS + LONG_QUARTERS) * speed
    return (numerator + denominator // 2) // denominator


def pilots(high, short, run):
    """Where each run of RUN or more short cycles starts, rising edge to rising edge."""
    rises = [i for i in range(1, len(high)) if high[i] and not high[i - 1]]
    starts, count = [], 0
    for k in range(1, len(rises)):
        count = count + 1 if rises[k] - rises[k - 1] == short else 0
        if count == run:
            starts.append(rises[k - run])
    return starts


def stage_of(frames, end, tool, rate):
    """The BIOS-speed part's second block: the address block and the stage."""
    with tempfile.TemporaryDirectory() as work:
        raw = os.path.join(work, "bios.raw")
        with open(raw, "wb") as out:
            out.write(frames[:end])
        decoded = subprocess.run([tool, "decode", raw, str(rate), str(BIOS_BAUD)],
                                 capture_output=True, text=True, check=True).stdout
    blocks = []
    for line in decoded.splitlines():
        kind, *rest = line.split()
        if kind == "ones":
            blocks.append(bytearray())
        elif kind == "byte" and blocks:
            blocks[-1] += bytes([int(rest[0], 16)]) * int(rest[1][1:])
    if len(blocks) < 2 or len(blocks[1]) < ADDRESS_BLOCK:
        fail("no first stage in the BIOS-speed part")
    start, last, execute = (int.from_bytes(blocks[1][i:i + 2], "little") for i in range(0, ADDRESS_BLOCK, 2))
    return start, execute, bytes(blocks[1][ADDRESS_BLOCK:ADDRESS_BLOCK + last - start + 1])


def again(frames, width, starts, block, out_path, rate):
    """Block BLOCK (from 1) spoilt, then its pilot, mark and bytes once more."""
    if block >= len(starts):
        fail(f"no block {block}")
    begin, end = starts[block - 1] * width, starts[block] * width
    middle = (begin + end) // 2 // width * width
    spoilt = bytearray(frames)
    for i in range(middle, middle + SPOILT_SAMPLES * width, width):
        if width == 1:
            spoilt[i] = 255 - spoilt[i]
        else:
            value = -int.from_bytes(spoilt[i:i + 2], "little", signed=True)
            spoilt[i:i + 2] = max(-32768, min(32767, value)).to_bytes(2, "little", signed=True)
    tape = bytes(spoilt[:end]) + frames[begin:end] + frames[end:]
    with wave.open(out_path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(width)
        w.setframerate(rate)
        w.writeframes(tape)


def main():
    if len(sys.argv) not in (5, 8):
        fail(__doc__)
    wav, speed, tool, stage_path = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    rate, width, frames = read_wav(wav)
    short = short_cycle(speed, rate)
    # The tail is the shortest run that must count: the pilots are longer.
    starts = pilots(levels(width, frames), short, TAIL_MS * rate // (2 * 1000 * short))
    if not starts:
        fail("no turbo pilot")
    start, execute, stage = stage_of(frames, starts[0] * width, tool, rate)
    with open(stage_path, "wb") as out:
        out.write(stage)
    if len(sys.argv) == 8:
        again(frames, width, starts, int(sys.argv[6]), sys.argv[7], rate)
    print(f"{starts[0] / rate:.3f} {start} {execute}")


main()
