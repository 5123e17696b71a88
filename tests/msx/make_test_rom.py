#!/usr/bin/env python3
"""Builds a test ROM: assembles test_rom.asm for BASE and SIZE, fills the
rest of the image with a pattern and ends it with the 16-bit sum of all
bytes before, low byte first, which the ROM checks of itself.
usage: make_test_rom.py PASMO ASM BASE SIZE OUT [BY_HOOK]"""
import subprocess
import sys

SUM_LENGTH = 2
FILL_STEP = 37  # a pattern with every byte value, unlike a plain fill

pasmo, asm, base, size, out = sys.argv[1], sys.argv[2], int(sys.argv[3], 0), int(sys.argv[4], 0), sys.argv[5]
by_hook = 1 if len(sys.argv) > 6 and sys.argv[6] == "hook" else 0
subprocess.run([pasmo, "--equ", f"ROM_BASE={base}", "--equ", f"ROM_SIZE={size}",
                "--equ", f"START_BY_HOOK={by_hook}", asm, out + ".code"], check=True)
code = open(out + ".code", "rb").read()
body = bytearray(code) + bytes((i * FILL_STEP) & 0xFF for i in range(len(code), size - SUM_LENGTH))
total = sum(body) & 0xFFFF
open(out, "wb").write(bytes(body) + bytes([total & 0xFF, total >> 8]))
