"""Finds a played stream inside a capture of a sound server's output and
checks it byte for byte: the capture must be silence (0x80), then every
sample of the stream in order, then silence again up to its end. The stream
itself holds no 0x80, so its first sample is the capture's first other byte.

Usage: locate_stream.py CAPTURE EXPECTED   (exit status 0 when it matches)
"""
import sys

SILENCE = 0x80


def first_not_silence(data, start):
    for i in range(start, len(data)):
        if data[i] != SILENCE:
            return i
    return -1


def main(capture_path, expected_path):
    capture = open(capture_path, "rb").read()
    expected = open(expected_path, "rb").read()
    if not expected or SILENCE in expected:
        print("the expected stream must be non-empty and hold no silence")
        return 1
    start = first_not_silence(capture, 0)
    if start < 0:
        print(f"no signal in {len(capture)} captured samples")
        return 1
    played = capture[start:start + len(expected)]
    for i, (got, want) in enumerate(zip(played, expected)):
        if got != want:
            print(f"signal at {start}: sample {i} of {len(expected)} is "
                  f"0x{got:02x}, expected 0x{want:02x}")
            return 1
    if len(played) < len(expected):
        print(f"signal at {start}: the capture ends after {len(played)} "
              f"of {len(expected)} samples")
        return 1
    stray = first_not_silence(capture, start + len(expected))
    if stray >= 0:
        print(f"signal at {start}: stray sample 0x{capture[stray]:02x} at "
              f"{stray}, after the end of the stream")
        return 1
    print(f"signal at {start}: all {len(expected)} samples, then "
          f"{len(capture) - start - len(expected)} of silence")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
