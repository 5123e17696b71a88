#!/usr/bin/env python3
"""Writes the CAS image the MSX's own CSAVE, BSAVE or SAVE would give of a
file, from the MSX's tape format: a header block (ten times the type byte,
then the six-character name), then the data. CSAVE: the tokenized program
(a disk file's FFh left off) and the seven zeros after its end link. BSAVE:
the start, end and execution addresses (a disk file's FEh header) and the
bytes between them. SAVE: the text in blocks of 256 bytes, the last filled
with 1Ah. Each block begins with the block mark at a multiple of 8 bytes.

Usage: msx_cas.py OUT.cas CSAVE|BSAVE|SAVE FILE NAME [CSAVE|BSAVE|SAVE FILE NAME]...
"""
import sys

MARK = bytes([0x1F, 0xA6, 0xDE, 0xBA, 0xCC, 0x13, 0x7D, 0x74])
TYPES = {'CSAVE': 0xD3, 'BSAVE': 0xD0, 'SAVE': 0xEA}
CSAVE_TRAILER = 7
TEXT_BLOCK = 256
END_OF_TEXT = 0x1A


def image_of(blocks):
    image = b''
    for block in blocks:
        image += bytes(-len(image) % 8) + MARK + block
    return image


def blocks_of(mode, data, name):
    header = bytes([TYPES[mode]] * 10) + name.encode('ascii').ljust(6)[:6]
    if mode == 'CSAVE':
        program = data[1:] if data[:1] == b'\xff' else data
        return [header, program + bytes(CSAVE_TRAILER)]
    if mode == 'BSAVE':
        assert data[:1] == b'\xfe', 'a binary with its disk header'
        start, end = int.from_bytes(data[1:3], 'little'), int.from_bytes(data[3:5], 'little')
        return [header, data[1:7] + data[7:7 + end - start + 1]]
    text = data.split(bytes([END_OF_TEXT]))[0]
    blocks = [header]
    for at in range(0, len(text) + 1, TEXT_BLOCK):
        blocks.append(text[at:at + TEXT_BLOCK].ljust(TEXT_BLOCK, bytes([END_OF_TEXT])))
    return blocks


out, files = sys.argv[1], sys.argv[2:]
blocks = []
for at in range(0, len(files), 3):
    mode, path, name = files[at:at + 3]
    blocks += blocks_of(mode, open(path, 'rb').read(), name)
open(out, 'wb').write(image_of(blocks))
