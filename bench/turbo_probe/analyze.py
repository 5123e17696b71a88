#!/usr/bin/env python3
"""Lines up the cycle probe's counts with the tape that make_tape.py made and
prints, as one JSON line, the counts of the cycles of each kind.

  analyze.py PROBE_HEX RATE SHORT LONG

Each measured cycle is the probe's high count plus its low count. The probe
times from a rising edge at the MSX; if the tape reached it inverted, each
measured cycle is the second half of one bit and the first half of the next,
which the result calls "straddle" (keys "01", "10": the two bits). Frames
whose markers (runs of long cycles) are not where the cycles before put them
lost or gained an edge, or their marker was split:
they are counted as broken and left out, as are frames past the end of the
probe's buffer.
"""
import json
import sys

from make_tape import FRAME_BITS, MARKER_CYCLES, tape_cycles

MARKER_SLACK = 4          # long cycles a marker may lose at its ends and still be one
DRIFT_SEARCH = 8          # cycles either side searched after a broken frame


def measured_cycles(path):
    data = bytes.fromhex(open(path).read().strip())
    pairs = [(data[i], data[i + 1]) for i in range(0, len(data), 2)]
    # The buffer was filled with FF before the probe ran: stop where it stopped.
    while pairs and pairs[-1] == (0xFF, 0xFF):
        pairs.pop()
    return [d + e for d, e in pairs]


def expected_cycles(short, long, straddle):
    """The cycles as the probe sees them: whole bits, or with straddle the
    second half of each and the first of the next, tagged by both bits."""
    halves = []
    for length, tag in tape_cycles(short, long):
        high = length // 2
        halves += [(high, tag), (length - high, tag)]
    start = 1 if straddle else 0
    cycles = []
    for i in range(start, len(halves) - 1, 2):
        (first, tag1), (second, tag2) = halves[i], halves[i + 1]
        cycles.append((first + second, tag1 if tag1 == tag2 else f"{tag1}{tag2}"))
    return cycles


def fit_error(measured, expected, offset, first, count):
    xs, ys = [], []
    for i in range(first, min(first + count, len(measured))):
        j = i + offset
        if not 0 <= j < len(expected):
            return float("inf"), 0, 0
        xs.append(expected[j][0])
        ys.append(measured[i])
    n = len(xs)
    mx, my = sum(xs) / n, sum(ys) / n
    sxx = sum((x - mx) ** 2 for x in xs)
    slope = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sxx if sxx else 0
    intercept = my - slope * mx
    error = sum((y - slope * x - intercept) ** 2 for x, y in zip(xs, ys)) / n
    return error, slope, intercept


def marker_starts(lengths, threshold):
    """Where each run of at least MARKER_CYCLES - MARKER_SLACK cycles longer
    than threshold begins."""
    starts, run = [], 0
    for i, length in enumerate(lengths + [0]):
        if length > threshold:
            run += 1
            continue
        if run >= MARKER_CYCLES - MARKER_SLACK:
            starts.append(i - run)
        run = 0
    return starts


def main():
    path, rate, short, long = sys.argv[1], *map(int, sys.argv[2:5])
    measured = measured_cycles(path)
    ordered = sorted(measured)
    threshold = (ordered[len(ordered) // 10] + ordered[len(ordered) * 9 // 10]) / 2
    found = marker_starts(measured, threshold)
    best = None
    for straddle in (False, True):
        expected = expected_cycles(short, long, straddle)
        starts = marker_starts([c for c, _ in expected], (short + long) / 2)
        offset = starts[0] - found[0]
        error, slope, intercept = fit_error(measured, expected, offset, found[0], FRAME_BITS)
        if best is None or error < best[0]:
            best = (error, straddle, offset, slope, intercept, expected, starts)
    _, straddle, offset, slope, intercept, expected, starts = best
    found = set(found)
    counts, broken, whole = {}, 0, 0
    for frame in range(len(starts) - 1):
        begin, end = starts[frame], starts[frame + 1]
        if end - offset >= len(measured):
            break  # past the probe's buffer
        whole += 1
        if begin - offset not in found or end - offset not in found:
            broken += 1
            near = [f for f in found if abs(f - (end - offset)) <= DRIFT_SEARCH]
            if near:
                offset = end - min(near, key=lambda f: abs(f - (end - offset)))
            continue
        for j in range(begin, end):
            tag = str(expected[j][1])
            if "M" in tag or "L" in tag:
                continue
            counts.setdefault(tag, {}).setdefault(measured[j - offset], 0)
            counts[tag][measured[j - offset]] += 1
    us_per_count = 1e6 / rate / slope if slope else 0
    print(json.dumps({"straddle": straddle, "broken_frames": broken,
                      "frames": whole, "us_per_count": round(us_per_count, 3),
                      "offset_us": round(-intercept * us_per_count, 1),
                      "counts": {k: dict(sorted(v.items())) for k, v in sorted(counts.items())}}))


if __name__ == "__main__":
    main()
