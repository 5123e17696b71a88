#!/usr/bin/env python3
"""Finds in a turbo tape's WAV (tape/turbo_format.h) what the emulator test
needs: the first stage as BLOAD would load it, decoded by tape_tool from the
BIOS-speed part, and where that part ends: the first turbo pilot, the first
long run of the speed's short cycles. Writes the stage's bytes to STAGE and
prints "SECONDS START EXECUTE" (the pilot's start, BLOAD's addresses). The
tape may be inverted.
With --again N OUT, also writes the tape with block N's data spoilt and the
block played again after it, as the PC's left arrow plays it; with --cut N
OUT, the tape that stops in the middle of block N's bytes.
usage: turbo_stage.py WAV SPEED TAPE_TOOL STAGE [--again|--cut N OUT]"""
import os
import subprocess
import sys
import tempfile
import wave

SHORT_QUARTERS = 4
LONG_QUARTERS = 7
PILOT_MS = 300
BIOS_BAUD = 3600
ADDRESS_BLOCK = 6      # start, end, execute, low bytes first
SPOILT_SAMPLES = 64    # inverted in the middle of a block: its CRC fails
TRAILING_CYCLES = 32   # the BIOS-speed part's stop bits that may look like the pilot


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


def inverted(frames, width):
    """The samples the other way up, a silence (128 in 8 bits) still one."""
    if width == 1:
        return bytes(min(255, 256 - b) for b in frames)
    values = (int.from_bytes(frames[i:i + 2], "little", signed=True) for i in range(0, len(frames), 2))
    return b"".join(max(-32768, min(32767, -v)).to_bytes(2, "little", signed=True) for v in values)


def short_cycle(speed, rate):
    """The format's short cycle in samples: 4/11 of two mean bits, rounded."""
    numerator = 2 * SHORT_QUARTERS * rate
    denominator = (SHORT_QUARTERS + LONG_QUARTERS) * speed
    return (numerator + denominator // 2) // denominator


def pilots(high, short, run):
    """For each run of RUN or more short cycles (rising edge to rising edge)
    that a mark ends, where the run starts and where the mark does: the
    BIOS-speed part's tones may have cycles as long as the short one, but
    never its mark, a high half of the whole short cycle, then half of one."""
    rises = [i for i in range(1, len(high)) if high[i] and not high[i - 1]]
    found, count = [], 0
    for k in range(1, len(rises)):
        if rises[k] - rises[k - 1] == short:
            count += 1
            continue
        falls = rises[k - 1] + next(i for i in range(len(high) - rises[k - 1]) if not high[rises[k - 1] + i])
        if count >= run and falls - rises[k - 1] == short and rises[k] - falls == short // 2:
            found.append((rises[k - 1 - count], rises[k - 1]))
        count = 0
    return found, rises


def decoded_until(frames, end, tool, rate):
    """tape_tool's reading of the samples before END, None where it finds no whole bits."""
    with tempfile.TemporaryDirectory() as work:
        raw = os.path.join(work, "bios.raw")
        with open(raw, "wb") as out:
            out.write(frames[:end])
        run = subprocess.run([tool, "decode", raw, str(rate), str(BIOS_BAUD)], capture_output=True, text=True)
    return run.stdout if run.returncode == 0 else None


def stage_of(frames, rises, width, tool, rate):
    """The BIOS-speed part's second block: the address block and the stage.
    Its last stop bits may be cycles as long as the pilot's short ones, so
    the part ends at the first of the pilot's first rises that leaves whole
    bits before it."""
    decoded = next((text for text in (decoded_until(frames, rise * width, tool, rate)
                                      for rise in rises[:TRAILING_CYCLES]) if text is not None), None)
    if decoded is None:
        fail("no whole bits before the turbo pilot")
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


def write_wav(path, width, rate, frames):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(width)
        w.setframerate(rate)
        w.writeframes(frames)


def changed(how, frames, width, blocks, block):
    """The tape with block BLOCK (from 1, one with a block after it) spoilt
    in the middle of its bytes and then its pilot, mark and bytes once more
    (again), or ending there (cut)."""
    if block >= len(blocks):
        fail(f"no block {block}")
    begin, end = blocks[block - 1][0] * width, blocks[block][0] * width
    middle = (blocks[block - 1][1] + blocks[block][0]) // 2 * width
    if how == "--cut":
        return frames[:middle]
    spoilt = frames[:middle] + inverted(frames[middle:middle + SPOILT_SAMPLES * width], width)
    return spoilt + frames[middle + SPOILT_SAMPLES * width:end] + frames[begin:end] + frames[end:]


def main():
    if len(sys.argv) not in (5, 8):
        fail(__doc__)
    wav, speed, tool, stage_path = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    rate, width, frames = read_wav(wav)
    short = short_cycle(speed, rate)
    high = levels(width, frames)
    run = PILOT_MS * rate // (2 * 1000 * short)
    blocks, rises = pilots(high, short, run)
    upright = frames
    if not blocks:  # an inverted tape's marks are low halves
        blocks, rises = pilots([not level for level in high], short, run)
        upright = inverted(frames, width)
    if not blocks:
        fail("no turbo pilot")
    first = rises.index(blocks[0][0])
    start, execute, stage = stage_of(upright, rises[first:], width, tool, rate)
    with open(stage_path, "wb") as out:
        out.write(stage)
    if len(sys.argv) == 8:
        if sys.argv[5] not in ("--again", "--cut"):
            fail(__doc__)
        write_wav(sys.argv[7], width, rate, changed(sys.argv[5], frames, width, blocks, int(sys.argv[6])))
    print(f"{blocks[0][0] / rate:.3f} {start} {execute}")


main()
