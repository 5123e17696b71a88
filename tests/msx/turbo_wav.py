#!/usr/bin/env python3
"""Finds the parts of a turbo tape's WAV (tape/turbo_format.h; 8-bit mono, as
the program writes it) and damages them for the emulator's tests.

  turbo_wav.py stage WAV TAPE_TOOL STAGE
      the BIOS-speed part, the first stage as BLOAD reads it: writes its
      bytes to STAGE and prints the sample at which the part ends, then
      where BLOAD puts the bytes and where its ,R starts them
  turbo_wav.py dropout|flip WAV FROM BLOCK OUT
      block BLOCK (from 1; the blocks counted from sample FROM on, where the
      BIOS-speed part ends) damaged in its middle, then the block again whole,
      as a skip back replays it: dropout, the sound gone for a while; flip,
      a stretch of it inverted, so that its cycles still come but others
  turbo_wav.py cut WAV FROM BLOCK OUT
      the tape cut short in the middle of block BLOCK
"""
import sys

from tape_wav import (ADDRESS_BYTES, BINARY_ID, CENTRE, ID_REPEATS, TapeError, decoded_blocks,
                      read_wav, write_wav)

BIOS_BAUD = 3600             # tape/turbo_format.h: BiosTurboBaud
SILENCE_MS = 1               # the gap after the binary's header
CUT_BITS_BEFORE = 30         # the data's last byte, its stop bits and more
CUT_BITS_AFTER = 12
HEADER_BYTES = 16            # ten D0 and a six-byte name
PILOT_CYCLES = 200           # alike cycles in a row that data bytes never give
CYCLE_SLACK = 1              # samples a pilot's cycle may differ by, at the sample grid
DAMAGE_MS = 5


def fail(text):
    sys.exit(f"turbo_wav: {text}")


def silences(samples, least):
    """The first sample of every run of at least least centre-line samples."""
    starts, run = [], 0
    for i, s in enumerate(samples):
        run = run + 1 if s == CENTRE else 0
        if run == least:
            starts.append(i - least + 1)
    return starts


def bios_blocks(samples, rate, tool):
    """[bytes] after each tone of the BIOS-speed signal, or None where
    tape_tool cannot read it."""
    try:
        return decoded_blocks(samples, rate, BIOS_BAUD, tool)
    except TapeError:
        return None


def is_header(blocks):
    return blocks is not None and len(blocks) == 1 and len(blocks[0]) == HEADER_BYTES \
        and set(blocks[0][:ID_REPEATS]) == {BINARY_ID}


def whole_stage(blocks):
    """The data block when blocks are one whole data block of a binary (the
    pilot's first cycles may follow, read as 1-bits)."""
    if blocks is None or len(blocks) not in (1, 2) or blocks[1:] not in ([], [b""]) \
            or len(blocks[0]) < ADDRESS_BYTES:
        return None
    data = blocks[0]
    start, end = int.from_bytes(data[0:2], "little"), int.from_bytes(data[2:4], "little")
    return data if len(data) == ADDRESS_BYTES + end - start + 1 else None


def stage(path, tool, stage_path):
    """The binary's header ends at a gap; its data block, with no gap, where
    the first turbo pilot begins: the cut is looked for a few bits either
    side of the pilot's first cycle, which may be the data's last 1-bits."""
    rate, samples = read_wav(path)
    gaps = silences(samples, rate * SILENCE_MS // 1000)
    header_end = next((g for g in gaps if is_header(bios_blocks(samples[:g], rate, tool))), None)
    if header_end is None:
        fail(f"{path}: no binary's header at {BIOS_BAUD} baud")
    data_from = header_end
    while data_from < len(samples) and samples[data_from] == CENTRE:
        data_from += 1
    tones = pilots(samples, data_from)
    if len(tones) < 2:
        fail(f"{path}: no turbo pilot after the first stage")
    bit = rate / BIOS_BAUD
    for cut in range(int(tones[1] - CUT_BITS_BEFORE * bit), int(tones[1] + CUT_BITS_AFTER * bit)):
        data = whole_stage(bios_blocks(samples[data_from:cut], rate, tool))
        if data is not None:
            open(stage_path, "wb").write(data[ADDRESS_BYTES:])
            start, execute = int.from_bytes(data[0:2], "little"), int.from_bytes(data[4:6], "little")
            print(cut, start, execute)
            return
    fail(f"{path}: the first stage's data block does not end before the turbo pilot")


def rising_edges(samples, begin):
    edges, low = [], True  # a cycle at the very start counts
    for i in range(begin, len(samples)):
        if samples[i] < CENTRE:
            low = True
        elif samples[i] > CENTRE and low:
            edges.append(i)
            low = False
    return edges


def pilots(samples, begin):
    """Where each run of PILOT_CYCLES or more alike cycles begins."""
    edges = rising_edges(samples, begin)
    lengths = [b - a for a, b in zip(edges, edges[1:])]
    found, first = [], 0
    for k in range(len(lengths) + 1):
        if k < len(lengths) and abs(lengths[k] - lengths[first]) <= CYCLE_SLACK:
            continue
        if k - first >= PILOT_CYCLES:
            found.append(edges[first])
        first = k
    return found


def block_span(samples, begin, block):
    starts = pilots(samples, begin)
    if block < 1 or block + 1 > len(starts):
        fail(f"no block {block}: {len(starts)} pilots")
    return starts[block - 1], starts[block]


def main():
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "stage" and len(sys.argv) == 5:
        stage(*sys.argv[2:])
        return
    if command in ("dropout", "flip", "cut") and len(sys.argv) == 6:
        path, begin, block, out = sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
        rate, samples = read_wav(path)
        start, end = block_span(samples, begin, block)
        middle = (start + end) // 2
        if command == "cut":
            write_wav(out, rate, samples[:middle])
            return
        damaged = bytearray(samples[start:end])
        at = middle - start
        stretch = damaged[at:at + rate * DAMAGE_MS // 1000]
        if command == "dropout":
            stretch = bytes([CENTRE]) * len(stretch)
        else:
            stretch = bytes(2 * CENTRE - s if s > 0 else 2 * CENTRE - 1 for s in stretch)
        damaged[at:at + len(stretch)] = stretch
        write_wav(out, rate, samples[:start] + damaged + samples[start:])
        return
    sys.exit(__doc__)


if __name__ == "__main__":
    try:
        main()
    except TapeError as error:
        fail(error)
