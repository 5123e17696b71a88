#!/usr/bin/env python3
"""Writes a CAS image of three one-line CSAVE programs, one. two. three.
(each a header block of ten D3 and the name, then the program: its line
link, line number, END token, the end link and the seven zeros CSAVE adds).

Usage: three_programs.py OUT.cas
"""
import sys

MARK = bytes([0x1F, 0xA6, 0xDE, 0xBA, 0xCC, 0x13, 0x7D, 0x74])
image = b''
for name, line in ((b'one.  ', 10), (b'two.  ', 20), (b'three.', 30)):
    program = bytes([0x07, 0x80, line, 0x00, 0x81, 0x00, 0x00, 0x00]) + bytes(7)
    image += MARK + bytes([0xD3] * 10) + name + MARK + program
open(sys.argv[1], 'wb').write(image)
