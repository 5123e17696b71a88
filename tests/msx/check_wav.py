#!/usr/bin/env python3
"""Reads the check tape (qelbsave --check) out of a WAV file or a raw
capture on its own, from the figures of tape/check_signal.h and
tape/turbo_format.h, which it parses: the checker's file at 1200 baud
(decoded by the tests' tape_tool, its bytes those of the assembled
checker), its pause, then every part: its lead, its index (the part's
number), the two cycles that close it, and its body, cycle by cycle; then
the tail. Prints a line per part; exit 1 on the first thing wrong.

  check_wav.py SOURCE_DIR TAPE_TOOL CHECKER_BIN CHECKER_SYMBOLS IN [RATE] [--inverted]
      IN: a WAV file (8-bit mono), or raw 8-bit samples at RATE. With
      --inverted the signal must arrive the other way round (--invert):
      every cycle's first part below the centre line.
"""
import os
import re
import sys

from tape_wav import BINARY_ID, CENTRE, ID_REPEATS, TapeError, decoded_blocks, read_wav

CHECKER_NAME = b"CHECK "
# How far a cycle cut on the sample grid may be from its exact length, and
# the pause from its time (the last bit's edge sample).
CYCLE_SLACK = 1.5
PAUSE_SLACK_SAMPLES = 2
# A lead's halves may differ by two samples: the first after a BIOS part
# takes the sample of its last edge, which may lie at the high level.
HALVES_SLACK = 2
SHORT_BIOS_SHARE = 0.75  # of a 0-bit's cycle: shorter ones are halves of a 1
BITS_PER_BYTE = 8


def fail(text):
    sys.exit(f"check_wav: {text}")


def figures(path):
    """Every constexpr number of the header, by name, and its arrays."""
    text = open(path).read()
    numbers = {name: int(value, 0) for name, value in
               re.findall(r"constexpr\s+[\w:]+\s+(\w+)\s*=\s*(0x[0-9A-Fa-f]+|\d+)\s*;", text)}
    arrays = {name: [int(v) for v in body.split(",") if v.strip()] for name, body in
              re.findall(r"constexpr\s+std::array<[^>]*>\s+(\w+)\s*=\s*\{([^}]*)\}", text)}
    return numbers, arrays, text


def part_names(text):
    body = re.search(r"enum class CheckPart[^{]*\{(.*?)\};", text, re.S).group(1)
    return re.findall(r"^\s*(\w+)", re.sub(r"//[^\n]*", "", body), re.M)


def read_input(path, rate):
    if rate is not None:
        return rate, open(path, "rb").read()
    try:
        return read_wav(path)
    except TapeError as error:
        fail(error)


def lfsr_bits(count, seed, taps):
    bits, state = [], seed
    for _ in range(count):
        bit = state & 1
        state >>= 1
        if bit:
            state ^= taps
        bits.append(bit)
    return bits


def checker_file(bin_path, symbols_path):
    """The checker's bytes and its start and execution addresses."""
    symbols = {}
    for line in open(symbols_path):
        parts = line.split()
        if len(parts) == 3 and parts[1] == "EQU":
            symbols[parts[0]] = int(parts[2].rstrip("Hh"), 16)
    return open(bin_path, "rb").read(), symbols["start"], symbols["main"]


def checker_blocks(samples, rate, baud, tool):
    try:
        return decoded_blocks(samples, rate, baud, tool)
    except TapeError as error:
        fail(f"the checker's file does not decode at {baud} baud: {error}")


def cycles_of(samples, begin, end):
    """(high, low, first sample) of each cycle from begin, high part first;
    a centre sample (an edge's own) keeps the level before it."""
    runs, level = [], 0
    for i in range(begin, end):
        s = samples[i]
        now = 1 if s > CENTRE else -1 if s < CENTRE else level
        if runs and now == level:
            runs[-1][1] += 1
        else:
            runs.append([now, 1, i])
            level = now
    if not runs or runs[0][0] != 1:
        fail(f"the signal after the pause begins below the centre line at {begin}")
    if len(runs) % 2:
        fail("the signal ends within a cycle")
    return [(runs[k][1], runs[k + 1][1], runs[k][2]) for k in range(0, len(runs), 2)]


class Reader:
    def __init__(self, rate, cycles, numbers, arrays):
        self.rate, self.cycles, self.at = rate, cycles, 0
        self.n, self.arrays = numbers, arrays

    def near(self, length, exact):
        return abs(length - exact) <= CYCLE_SLACK

    def is_lead(self, cycle):
        high, low, _ = cycle
        return self.near(high + low, self.rate / self.n["LeadHz"]) and abs(high - low) <= HALVES_SLACK

    def count_while(self, test):
        first = self.at
        while self.at < len(self.cycles) and test(self.cycles[self.at]):
            self.at += 1
        return self.at - first

    def expect(self, what, got, wanted):
        if got != wanted:
            fail(f"{what}: {got}, not {wanted}")

    def body(self):
        """The cycles up to the next lead."""
        first = self.at
        self.count_while(lambda c: not self.is_lead(c))
        return self.cycles[first:self.at]

    def polarity(self, name, cycles):
        n = self.n
        self.expect(f"{name}: cycles", len(cycles), n["PolarityMs"] * n["PolarityHz"] // 1000)
        thirds = n["PolarityHighThirds"] + n["PolarityLowThirds"]
        for high, low, at in cycles:
            length = high + low
            if not self.near(length, self.rate / n["PolarityHz"]) or \
                    abs(high - length * n["PolarityHighThirds"] / thirds) > 1 or high >= low:
                fail(f"{name}: a cycle of {high} high and {low} low at {at}")
        return f"{len(cycles)} cycles of {cycles[0][0]}+{cycles[0][1]}"

    def bios(self, name, baud, cycles):
        n = self.n
        zero = self.rate / baud
        bits, k = [], 0
        while k < len(cycles):
            high, low, at = cycles[k]
            if high + low >= SHORT_BIOS_SHARE * zero:
                if not self.near(high + low, zero):
                    fail(f"{name}: a 0-bit's cycle of {high + low} samples at {at}")
                bits.append(0)
                k += 1
                continue
            pair = cycles[k:k + 2]
            if len(pair) < 2 or any(not self.near(h + l, zero / 2) for h, l, _ in pair):
                fail(f"{name}: a 1-bit's cycles are not two of {zero / 2:.2f} samples at {at}")
            bits.append(1)
            k += 2
        wanted = n["BiosPartMs"] * baud // 1000
        self.expect(f"{name}: bits", len(bits), wanted)
        if bits != lfsr_bits(wanted, n["CheckLfsrSeed"], n["CheckLfsrTaps"]):
            fail(f"{name}: the bits are not the LFSR's")
        length = sum(h + l for h, l, _ in cycles)
        if abs(length - wanted * zero) > PAUSE_SLACK_SAMPLES:
            fail(f"{name}: {length} samples for {wanted} bits of {zero:.2f}")
        return f"{len(bits)} bits at {baud} baud, {length} samples"

    def turbo(self, name, speed, cycles, turbo):
        n = self.n
        quarters = turbo["ShortCycleQuarters"] + turbo["LongCycleQuarters"]

        def cycle(q):  # the mean cycle split 4:7, each rounded to whole samples
            return (2 * 2 * q * self.rate + quarters * speed) // (2 * quarters * speed)

        short, long = cycle(turbo["ShortCycleQuarters"]), cycle(turbo["LongCycleQuarters"])
        pilot = n["CheckTurboPilotMs"] * self.rate // 1000 // short
        bits_wanted = n["TurboPartMs"] * speed // 1000
        self.expect(f"{name}: cycles", len(cycles), pilot + bits_wanted)
        for high, low, at in cycles:
            if high + low not in (short, long) or high != (high + low) - (high + low) // 2:
                fail(f"{name}: a cycle of {high} high and {low} low at {at}")
        if any(h + l != short for h, l, _ in cycles[:pilot]):
            fail(f"{name}: the pilot is not {pilot} short cycles")
        bits = [1 if h + l == long else 0 for h, l, _ in cycles[pilot:]]
        if bits != lfsr_bits(bits_wanted, n["CheckLfsrSeed"], n["CheckLfsrTaps"]):
            fail(f"{name}: the bits are not the LFSR's")
        return f"pilot {pilot} x {short}, {len(bits)} bits of {short} or {long} samples"


def main(argv):
    inverted = "--inverted" in argv
    argv = [a for a in argv if a != "--inverted"]
    if len(argv) not in (5, 6):
        sys.exit(__doc__)
    source, tool, checker_bin, checker_symbols, path = argv[:5]
    numbers, arrays, text = figures(os.path.join(source, "tape/check_signal.h"))
    turbo, turbo_arrays, _ = figures(os.path.join(source, "tape/turbo_format.h"))
    rate, samples = read_input(path, int(argv[5]) if len(argv) == 6 else None)
    if inverted:
        samples = bytes(2 * CENTRE - s if s != CENTRE else s for s in samples)
    names = part_names(text)
    if len(names) != numbers["CheckPartCount"]:
        fail(f"{len(names)} parts named, CheckPartCount {numbers['CheckPartCount']}")

    # The checker's file, from the first sound to the pause.
    begin = next((i for i, s in enumerate(samples) if s != CENTRE), None)
    if begin is None:
        fail("no signal")
    pause = numbers["CheckerPauseMs"] * rate // 1000
    run, pause_start = 0, None
    for i in range(begin, len(samples)):
        run = run + 1 if samples[i] == CENTRE else 0
        if run == pause - PAUSE_SLACK_SAMPLES:
            pause_start = i - run + 1
            break
    if pause_start is None:
        fail("no pause after the checker's file")
    pause_end = pause_start
    while pause_end < len(samples) and samples[pause_end] == CENTRE:
        pause_end += 1
    if abs(pause_end - pause_start - pause) > PAUSE_SLACK_SAMPLES:
        fail(f"the pause is {pause_end - pause_start} samples, not {pause}")
    code, start, execute = checker_file(checker_bin, checker_symbols)
    blocks = checker_blocks(samples[begin:pause_end], rate, numbers["CheckerBaud"], tool)
    header = bytes([BINARY_ID] * ID_REPEATS) + CHECKER_NAME
    end = start + len(code) - 1
    data = b"".join(v.to_bytes(2, "little") for v in (start, end, execute)) + code
    if [bytes(b) for b in blocks if b] != [header, data]:
        fail(f"the checker's file decodes to {[bytes(b).hex() for b in blocks]}")
    print(f"checker: {len(code)} bytes at {start:04X}h, run at {execute:04X}h, "
          f"{(pause_start - begin) / rate:.2f} s, then {pause / rate:.2f} s of silence")

    # The parts, up to the silence (or the end) after the tail; an edge's
    # sample may lie on the centre line within them.
    signal_end = len(samples)
    while signal_end > pause_end and samples[signal_end - 1] == CENTRE:
        signal_end -= 1
    reader = Reader(rate, cycles_of(samples, pause_end, signal_end), numbers, arrays)
    speeds = turbo_arrays["TurboSpeeds"]
    for number, name in enumerate(names, 1):
        first = reader.at
        lead_ms = numbers["FirstLeadMs"] if number == 1 else numbers["LeadMs"]
        reader.expect(f"{name}: lead cycles", reader.count_while(reader.is_lead),
                      lead_ms * numbers["LeadHz"] // 1000)
        index = reader.count_while(lambda c: reader.near(c[0] + c[1], rate / numbers["IndexHz"])
                                   and abs(c[0] - c[1]) <= 1)
        reader.expect(f"{name}: index", index, number)
        reader.expect(f"{name}: cycles closing the index", reader.count_while(reader.is_lead),
                      numbers["IndexEndCycles"])
        cycles = reader.body()
        if name == "Polarity":
            told = reader.polarity(name, cycles)
        elif name.startswith("Bios"):
            baud = int(name[len("Bios"):])
            if baud not in arrays["CheckBiosBauds"]:
                fail(f"{name}: {baud} is none of CheckBiosBauds")
            told = reader.bios(name, baud, cycles)
        elif name.startswith("Turbo"):
            speed = int(name[len("Turbo"):])
            if speed not in speeds:
                fail(f"{name}: {speed} is none of TurboSpeeds")
            told = reader.turbo(name, speed, cycles, turbo)
        else:
            fail(f"a part of no known kind: {name}")
        until = reader.cycles[reader.at][2] if reader.at < len(reader.cycles) else signal_end
        print(f"{number:2} {name}: {(until - reader.cycles[first][2]) / rate:.3f} s, {told}")
    tail = reader.count_while(reader.is_lead)
    reader.expect("tail cycles", tail, numbers["CheckTailMs"] * numbers["LeadHz"] // 1000)
    if reader.at != len(reader.cycles):
        fail(f"{len(reader.cycles) - reader.at} cycles after the tail")
    print(f"tail: {tail} cycles; the whole tape {(signal_end - begin) / rate:.2f} s")


if __name__ == "__main__":
    main(sys.argv[1:])
