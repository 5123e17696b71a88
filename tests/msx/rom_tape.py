#!/usr/bin/env python3
"""Checks a ROM image's tape, as decoded by tape_tool, byte by byte against
the MSX format and the loader's blocks, and writes the bytes the emulator
test feeds to the loader.
usage: rom_tape.py DECODED ROM LOADER_BIN LOADER_SYMBOLS NAME BASE MIRROR FEED

The tape must be: a long tone, ten D0 and the six-byte NAME (a BSAVE
header); a short tone, the address block (start, end, execute) and the
loader with its blocks, base and mirror words set; then per 4 KiB of the ROM
a long tone, the block's number from 1, its bytes and the 16-bit sum of the
number and the bytes, low byte first."""
import re
import sys

BINARY_ID = 0xD0
ID_REPEATS = 10
LONG_TONE_MIN = 7000   # 1-bits: 800 units of ten at least, less the decoder's edges
SHORT_TONE_MIN = 1700
BLOCK_LENGTH = 4096


def fail(text):
    sys.exit(f"rom_tape: {text}")


def blocks_of(decoded):
    """[(ones, bytes)] for each tone and the bytes after it."""
    blocks = []
    for line in open(decoded):
        kind, *rest = line.split()
        if kind == "ones":
            blocks.append([int(rest[0]), bytearray()])
        elif kind == "byte":
            if not blocks:
                fail("bytes before any tone")
            blocks[-1][1] += bytes([int(rest[0], 16)]) * int(rest[1][1:])
    return blocks


def symbols(path):
    table = {}
    for line in open(path):
        m = re.match(r"(\w+)\s+EQU\s+0*([0-9A-F]+)H", line)
        if m:
            table[m.group(1)] = int(m.group(2), 16)
    return table


def word(value):
    return bytes([value & 0xFF, value >> 8])


def main():
    decoded, rom_path, loader_path, symbol_path, name, base, mirror, feed = sys.argv[1:]
    base, mirror = int(base, 0), int(mirror, 0)
    rom = open(rom_path, "rb").read()
    loader = bytearray(open(loader_path, "rb").read())
    sym = symbols(symbol_path)
    origin = sym["start"]
    loader[sym["blocks"] - origin] = len(rom) // BLOCK_LENGTH
    loader[sym["base"] - origin:sym["base"] - origin + 2] = word(base)
    loader[sym["mirror"] - origin:sym["mirror"] - origin + 2] = word(mirror)

    blocks = blocks_of(decoded)
    expected_count = 2 + len(rom) // BLOCK_LENGTH
    if len(blocks) != expected_count:
        fail(f"{len(blocks)} blocks, not {expected_count}")
    (header_ones, header), (data_ones, data) = blocks[0], blocks[1]
    if header_ones < LONG_TONE_MIN or data_ones < SHORT_TONE_MIN:
        fail(f"loader's tones of {header_ones} and {data_ones} ones")
    if header != bytes([BINARY_ID]) * ID_REPEATS + name.encode().ljust(6):
        fail(f"loader's header {header.hex()}")
    addresses = word(origin) + word(origin + len(loader) - 1) + word(sym["main"])
    if data != addresses + loader:
        fail("loader's block differs from the assembled loader")
    for number, (ones, block) in enumerate(blocks[2:], 1):
        part = rom[(number - 1) * BLOCK_LENGTH:number * BLOCK_LENGTH]
        total = (number + sum(part)) & 0xFFFF
        if ones < LONG_TONE_MIN:
            fail(f"block {number}: a tone of {ones} ones")
        if block != bytes([number]) + part + word(total):
            fail(f"block {number} differs")
    with open(feed, "w") as out:
        for _, block in blocks[1:]:
            out.write(block.hex() + "\n")


main()
