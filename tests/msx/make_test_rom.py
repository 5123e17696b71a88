#!/usr/bin/env python3
"""Builds a test ROM: assembles test_rom.asm for BASE and SIZE, fills the
rest of the image and ends it with the 16-bit sum of all bytes before, low
byte first, which the ROM checks of itself. With hook the ROM starts from
H.STKE; with binary it is a binary file as BSAVE writes one to disk instead
(the 0xFE header: start, end and execution address, each low byte first),
started at its first byte. The fill: a pattern with every byte value
(the default), random bytes, or random pieces each said twice, which pack
to about half.
usage: make_test_rom.py PASMO ASM BASE SIZE OUT [hook|binary|-] [pattern|random|half]"""
import random
import struct
import subprocess
import sys

SUM_LENGTH = 2
FILL_STEP = 37  # a pattern with every byte value, unlike a plain fill
BSAVE_MARK = 0xFE
PIECE = 64      # of a fill said twice: long enough to pack, short enough to spread
SEED = 1


def fill(kind, start, end):
    if kind == "pattern":
        return bytes((i * FILL_STEP) & 0xFF for i in range(start, end))
    rng = random.Random(SEED)
    if kind == "random":
        return rng.randbytes(end - start)
    pieces = bytearray()
    while len(pieces) < end - start:
        pieces += rng.randbytes(PIECE) * 2
    return bytes(pieces[:end - start])


pasmo, asm, base, size, out = sys.argv[1], sys.argv[2], int(sys.argv[3], 0), int(sys.argv[4], 0), sys.argv[5]
kind = sys.argv[6] if len(sys.argv) > 6 else "-"
filling = sys.argv[7] if len(sys.argv) > 7 else "pattern"
by_hook, as_binary = int(kind == "hook"), int(kind == "binary")
subprocess.run([pasmo, "--equ", f"ROM_BASE={base}", "--equ", f"ROM_SIZE={size}",
                "--equ", f"START_BY_HOOK={by_hook}", "--equ", f"AS_BINARY={as_binary}",
                asm, out + ".code"], check=True)
code = open(out + ".code", "rb").read()
body = bytearray(code) + fill(filling, len(code), size - SUM_LENGTH)
total = sum(body) & 0xFFFF
image = bytes(body) + bytes([total & 0xFF, total >> 8])
if as_binary:
    image = struct.pack("<BHHH", BSAVE_MARK, base, base + size - 1, base) + image
open(out, "wb").write(image)
