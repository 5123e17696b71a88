#!/usr/bin/env python3
"""Turns run_matrix.sh's JSON lines (standard input) into Markdown tables
(with --compact, one line per loop and speed):
for each loop, speed and degradation, the counts of 0 and 1 cycles and the
gap between the longest 0 and the shortest 1.

The bit rate is the sample rate over the mean of the two cycle lengths
(as many 0s as 1s); a 32 KiB ROM's time adds FRAMING to the bits."""
import json
import sys

ROM_BYTES = 32768
FRAMING = 1.10


def histogram(counts):
    return " ".join(f"{k}×{v}" for k, v in sorted(counts.items(), key=lambda kv: int(kv[0])))


def span(counts):
    values = [int(k) for k in counts]
    return min(values), max(values)


def compact(rows):
    """One line per loop and speed: the clean tape, and the worst of the
    degraded ones read with the right polarity."""
    print("| loop | rate | short/long | µs | bit/s | 32 KiB +10% | clean 0 / 1 counts | clean gap | worst gap (tape) | broken frames |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    keys = []
    for r in rows:
        key = (r["loop"], r["rate"], r["short"], r["long"])
        if key not in keys:
            keys.append(key)
    for loop, rate, short, long in keys:
        group = [r for r in rows if (r["loop"], r["rate"], r["short"], r["long"]) == (loop, rate, short, long)
                 and "invert" not in r["steps"] and "all" not in r["steps"] and "error" not in r["result"]]
        clean = next(r for r in group if not r["steps"] and r["bits"] == 16)["result"]["counts"]
        gaps = [(span(r["result"]["counts"]["1"])[0] - span(r["result"]["counts"]["0"])[1],
                 r["steps"] or "8-bit") for r in group]
        broken = sum(r["result"]["broken_frames"] for r in group)
        worst = min(gaps)
        bit_rate = rate / ((short + long) / 2)
        us = f"{1e6 * short / rate:.0f}/{1e6 * long / rate:.0f}"
        print(f"| {loop} | {rate} | {short}/{long} | {us} | {bit_rate:.0f} | "
              f"{ROM_BYTES * 8 * FRAMING / bit_rate:.0f} s | {'–'.join(map(str, span(clean['0'])))} / "
              f"{'–'.join(map(str, span(clean['1'])))} | {gaps[0][0] if gaps else ''} | {worst[0]} ({worst[1]}) | {broken} |")


def main():
    rows = [json.loads(line) for line in sys.stdin if line.strip()]
    if sys.argv[1:] == ["--compact"]:
        compact(rows)
        return
    loops = sorted({r["loop"] for r in rows}, key=lambda name: name != "in")
    for loop in loops:
        print(f"\n### Loop `{loop}`\n")
        print("| rate | short/long | bit/s | 32 KiB | bits | tape | frames (broken) | µs/count | 0: counts | 1: counts | gap | straddles |")
        print("|---|---|---|---|---|---|---|---|---|---|---|---|")
        for r in rows:
            if r["loop"] != loop:
                continue
            res = r["result"]
            bit_rate = r["rate"] / ((r["short"] + r["long"]) / 2)
            seconds = ROM_BYTES * 8 * FRAMING / bit_rate
            head = (f"| {r['rate']} | {r['short']}/{r['long']} | {bit_rate:.0f} | {seconds:.0f} s | "
                    f"{r['bits']} | {r['steps'] or 'clean'} |")
            if "error" in res or "0" not in res["counts"] or "1" not in res["counts"]:
                print(head + " not lined up | | | | | |")
                continue
            zero, one = res["counts"]["0"], res["counts"]["1"]
            gap = span(one)[0] - span(zero)[1]
            straddles = " ".join(f"{k}: {span(v)[0]}–{span(v)[1]}" for k, v in res["counts"].items()
                                 if k not in ("0", "1"))
            print(head + f" {res['frames']} ({res['broken_frames']}) | {res['us_per_count']} | "
                  f"{histogram(zero)} | {histogram(one)} | {gap} | {straddles} |")


if __name__ == "__main__":
    main()
