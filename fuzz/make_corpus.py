#!/usr/bin/env python3
"""Writes the fuzz targets' seeds into OUT/<target>/: a few small inputs of
each format, as the MSX and the recordings lay them out, for the fuzzer to
start from."""
import os
import struct
import sys

CAS_MARK = bytes([0x1F, 0xA6, 0xDE, 0xBA, 0xCC, 0x13, 0x7D, 0x74])
# The type bytes of a tape file header, ten of them before the name.
TOKENIZED, BINARY, ASCII = 0xD3, 0xD0, 0xEA
NAME = b"HELLO "
# 10 PRINT"HI", tokenized at the program area, and its end link.
PROGRAM = bytes([0x0B, 0x80, 0x0A, 0x00, 0x91, 0x22, 0x48, 0x49, 0x22, 0x00, 0x00, 0x00])
ADDRESSES = struct.pack("<HHH", 0xC000, 0xC003, 0xC000)
CODE = bytes([0x3E, 0x41, 0xC9, 0x00])
ASCII_END = 0x1A


def header(kind):
    return bytes([kind]) * 10 + NAME


def cas_images():
    return {
        "basic": CAS_MARK + header(TOKENIZED) + CAS_MARK + PROGRAM + bytes(7),
        "binary": CAS_MARK + header(BINARY) + CAS_MARK + ADDRESSES + CODE,
        "ascii": CAS_MARK + header(ASCII) + CAS_MARK + b'10 PRINT"HI"\r\n' + bytes([ASCII_END]) * 2,
        "headerless": CAS_MARK + CODE,
    }


def tsx_block_4b(data, pilot_pulses=30720):
    # Pause, pilot pulse and count, 0 and 1 bit pulses (T-states of 3.5 MHz
    # at 1200 baud), pulses per bit, the MSX byte frame, then the bytes.
    fields = struct.pack("<HHHHHBB", 1000, 729, pilot_pulses, 1458, 729, 0x24, 0x54) + data
    return bytes([0x4B]) + struct.pack("<I", len(fields)) + fields


def tsx_images():
    head = b"ZXTape!\x1a" + bytes([1, 21])
    loop = bytes([0x24]) + struct.pack("<H", 3) + bytes([0x12]) + struct.pack("<HH", 729, 100) + bytes([0x25])
    return {
        "msx": head + tsx_block_4b(header(BINARY)) + tsx_block_4b(ADDRESSES + CODE, 7936),
        "standard": head + bytes([0x10]) + struct.pack("<HH", 1000, 3) + bytes([0xFF, 0x01, 0xFE]),
        "loop": head + loop + bytes([0x20]) + struct.pack("<H", 500),
        "text": head + bytes([0x30, 2]) + b"hi" + bytes([0x13, 2]) + struct.pack("<HH", 500, 600),
    }


def disk_files():
    return {
        "csave": bytes([2, 0xFF]) + PROGRAM,
        "bsave": bytes([1, 0xFE]) + struct.pack("<HHH", 0xC000, 0xC003, 0xC000) + CODE,
        "save": bytes([0]) + b'10 PRINT"HI"\r\n',
    }


def roms():
    rom_head = b"AB" + struct.pack("<HHHH", 0x4010, 0, 0, 0) + bytes(6) + bytes([0xC9])
    return {
        "16k": bytes([1]) + rom_head,
        "8k-page2": bytes([0]) + b"AB" + struct.pack("<H", 0x8010) + bytes(12),
        "small": bytes([3]) + rom_head,
    }


def wav(channels, rate, bits, samples, tag=1, extensible=False):
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 0xFFFE if extensible else tag, channels, rate, rate * block, block, bits)
    if extensible:
        guid_tail = bytes([0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71])
        fmt += struct.pack("<HHI", 22, bits, 0) + struct.pack("<H", tag) + guid_tail
    chunks = b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(samples)) + samples
    return b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks


def recordings():
    square16 = b"".join(struct.pack("<h", 12000 if i // 4 % 2 else -12000) for i in range(32))
    return {
        "mono16": wav(1, 44100, 16, square16),
        "stereo8": wav(2, 8000, 8, bytes([0x20, 0xE0] * 8)),
        "float": wav(1, 48000, 32, struct.pack("<4f", 0.5, -0.5, 0.5, -0.5), tag=3),
        "extensible24": wav(1, 22050, 24, bytes(range(12)), extensible=True),
        # Sun/NeXT: 16-bit linear PCM, mono, 8000 Hz, big-endian.
        "au": b".snd" + struct.pack(">IIIII", 24, 8, 3, 8000, 1) + square16[:8],
    }


def signals():
    # Rate 44100 (index 4), runs of half cycles in pieces of 64: a 1200 baud
    # tone of 2048 halves of 18 samples, then one byte of 0x41, framed.
    tone = bytes([17, 255]) * 8
    zero, one = bytes([35, 1]), bytes([17, 3])
    frame = zero + b"".join(one if 0x41 >> bit & 1 else zero for bit in range(8)) + one + one
    return {
        "tone-byte": bytes([4, 127]) + tone + frame * 3,
        "raw": bytes([5, 20]) + bytes([0x60, 0x60, 0xA0, 0xA0] * 32),
    }


def command_lines():
    lines = [
        ["qelcsave", "hello.cas"],
        ["qelbsave", "-o", "out.wav", "game.bin", "2", "12"],
        ["qelsave", "--decode", "in.wav", "--channel", "2", "--extract", "dir", "out.cas"],
        ["qelcsave", "--record=out.cas", "--record-silence", "3.5", "--force"],
        ["qelsave", "--pause", "1.25", "--start", "2", "--invert", "--list", "--rom", "x.rom"],
        ["qelsave", "--sample-rate", "44100", "--device", "default", "--", "-", "9600", "30"],
    ]
    return {f"line{i}": b"\0".join(w.encode() for w in line) for i, line in enumerate(lines)}


def key_bytes():
    return {
        "keys": bytes([8]) + b" q0\x1b[C\x1bOD\x1b[1~\x1b[7~",
        "cut": bytes([2]) + b"\x1b[1",
        "function": bytes([4]) + b"\x1b[15~\x1bOP\x1b",
    }


def lz4_blocks():
    # The count to unpack to (low byte first), then tokens 0xLM: L literals,
    # a match of M + 4 bytes; a nibble of 15 goes on in bytes.
    return {
        "literals": struct.pack("<H", 5) + bytes([0x50]) + b"hello",
        "overlap": struct.pack("<H", 10) + bytes([0x10]) + b"a" + struct.pack("<H", 1) + bytes([0x50]) + b"bbbbb",
        "long": struct.pack("<H", 300) + bytes([0x1F]) + b"z" + struct.pack("<H", 1) + bytes([255, 20, 0x50]) + b"12345",
    }


def lz4_inputs():
    return {"text": b'10 PRINT"HELLO"\r\n' * 8, "zeros": bytes(300), "code": CODE * 20 + PROGRAM}


def lay_out():
    # The first byte: mode (its value mod 3) and ending (its value / 3 mod 3).
    seeds = {f"cas-{k}": bytes([3]) + v for k, v in cas_images().items()}
    seeds.update({f"tsx-{k}": bytes([6]) + v for k, v in tsx_images().items()})
    seeds.update({f"disk-{k}": v for k, v in disk_files().items()})
    return seeds


def main():
    out = sys.argv[1]
    targets = {
        "cas_image": {k: bytes([20]) + v for k, v in cas_images().items()},
        "tsx_image": tsx_images(),
        "disk_formats": disk_files(),
        "rom_layout": roms(),
        "lay_out": lay_out(),
        "riff_reader": recordings(),
        "sound_file": recordings(),
        "tape_reader": signals(),
        "command_line": command_lines(),
        "key_bytes": key_bytes(),
        "lz4_unpack": lz4_blocks(),
        "lz4_pack": lz4_inputs(),
    }
    for target, seeds in targets.items():
        folder = os.path.join(out, target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
