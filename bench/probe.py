"""Runs one program and measures it from outside, for bench/measure.sh.

  probe.py cpu -- COMMAND...
      user=S sys=S of the process (all its threads), from wait4.

  probe.py play EXPECTED_SAMPLES -- COMMAND...
      Records the null sink's monitor while COMMAND plays into it, with the
      time each piece of the capture arrives, and prints its CPU time, its
      peak resident size and its start and end latency.

  probe.py play-terminal EXPECTED_SAMPLES -- COMMAND...
      The same with COMMAND's standard input and standard error on a new
      pseudo-terminal of TERMINAL_COLUMNS (its controlling terminal, with
      COMMAND in the foreground), so that the progress line is drawn and the
      keys are read; also prints how many times the line was drawn.

  probe.py frames < CSV
      the frame benchmark's medians (Google Benchmark's CSV on standard
      input) as time per frame and seconds of sound per second of CPU.

  probe.py median LABEL VALUE...
      median, lowest and highest of the values.

Latency, on one clock (CLOCK_MONOTONIC, which the sound server's own clock
also is). The capture arrives in fragments of CAPTURE_FRAGMENT_MS; a
fragment holding samples up to n arrives at t >= R + n / RATE, where R is the
time the sink's stream began and the excess is delivery delay, which only
ever adds. So R is estimated by the lowest t - n / RATE over every fragment,
and sample k left the sink at about R + (k + 1) / RATE, R being fixed from the
fragments within FIT_WINDOW_S of sample k. Start latency: from
just before the program was spawned to that time of the first signal
sample; end latency: from that time of the last signal sample to the return
of wait4. The sink hands out whole fragments, so a sample may have left it
up to one fragment after its estimated time.
"""
import csv
import fcntl
import os
import re
import statistics
import subprocess
import struct
import sys
import termios
import threading
import time

RATE = 48000
SILENCE = 0x80
CAPTURE_FRAGMENT_MS = 5
# Capture before the program starts, and after it has ended, so that the
# timeline is fixed on both sides of the play.
LEAD_IN_S = 0.5
TAIL_S = 0.5
# How often the peak resident size is read while the program plays.
RSS_POLL_S = 0.02
READ_SIZE = 1 << 16
# The sink's clock runs slightly fast while a stream plays into it (it
# counts its blocks in whole microseconds), so the timeline is fixed from the
# fragments near the sample in question only: within this much sound.
FIT_WINDOW_S = 0.25
# The terminal of play-terminal: as wide as a usual one.
TERMINAL_COLUMNS = 80
TERMINAL_ROWS = 24


def run_cpu(command):
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    print(f"user={usage.ru_utime:.6f} sys={usage.ru_stime:.6f} status={status >> 8}")
    return 0


class Capture:
    """parec on the monitor, read as it arrives, each read timestamped."""

    def __init__(self):
        self.process = subprocess.Popen(
            ["parec", "-d", "nullu8.monitor", "--format=u8", f"--rate={RATE}", "--channels=1",
             f"--latency-msec={CAPTURE_FRAGMENT_MS}"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)
        self.data = bytearray()
        self.arrivals = []  # (time, samples received so far)
        self.stopping = False
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        fd = self.process.stdout.fileno()
        while not self.stopping:
            piece = os.read(fd, READ_SIZE)
            now = time.monotonic()
            if not piece:
                return
            self.data += piece
            self.arrivals.append((now, len(self.data)))

    def stop(self):
        self.stopping = True
        self.process.kill()
        self.process.wait()
        self.thread.join()

    def stream_start(self, around=None):
        rows = self.arrivals
        if around is not None:
            rows = [(t, n) for t, n in rows if abs(n - around) <= FIT_WINDOW_S * RATE]
        return min(t - n / RATE for t, n in rows)

    def sample_time(self, index):
        return self.stream_start(index) + (index + 1) / RATE


def peak_rss_kib(pid, peak):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return max(peak, int(line.split()[1]))
    except OSError:
        pass
    return peak


def first_signal(data, start, step):
    index = start
    while 0 <= index < len(data):
        if data[index] != SILENCE:
            return index
        index += step
    return -1


class Terminal:
    """A pseudo-terminal whose output is read, and its redraws counted, as it comes."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ,
                    struct.pack("HHHH", TERMINAL_ROWS, TERMINAL_COLUMNS, 0, 0))
        self.draws = 0
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        while True:
            try:
                piece = os.read(self.master, READ_SIZE)
            except OSError:  # every writer has closed it
                return
            if not piece:
                return
            self.draws += piece.count(b"\r")

    def spawn(self, command):
        """COMMAND in a session of its own, the terminal its controlling one."""
        child = subprocess.Popen(command, stdin=self.slave, stdout=subprocess.DEVNULL,
                                 stderr=self.slave, start_new_session=True,
                                 preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(self.slave)
        return child

    def close(self):
        self.thread.join()
        os.close(self.master)


def run_play(expected_samples, command, terminal=None):
    capture = Capture()
    time.sleep(LEAD_IN_S)
    spawned = time.monotonic()
    if terminal is None:
        child = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    else:
        child = terminal.spawn(command)
    peak = 0
    while True:
        pid, status, usage = os.wait4(child.pid, os.WNOHANG)
        if pid != 0:
            ended = time.monotonic()
            break
        peak = peak_rss_kib(child.pid, peak)
        time.sleep(RSS_POLL_S)
    time.sleep(TAIL_S)
    capture.stop()
    drawn = ""
    if terminal is not None:
        terminal.close()
        drawn = f" draws={terminal.draws}"
    first = first_signal(capture.data, 0, 1)
    last = first_signal(capture.data, len(capture.data) - 1, -1)
    if first < 0:
        print("no signal in the capture")
        return 1
    span = last - first + 1
    cpu = usage.ru_utime + usage.ru_stime
    audio = expected_samples / RATE
    start_ms = (capture.sample_time(first) - spawned) * 1000
    end_ms = (ended - capture.sample_time(last)) * 1000
    wall = ended - spawned
    # How far the typical fragment near the start came after the earliest:
    # delivery jitter.
    near = [(t, n) for t, n in capture.arrivals if abs(n - first) <= FIT_WINDOW_S * RATE]
    lateness = statistics.median(t - n / RATE for t, n in near) - capture.stream_start(first)
    print(f"status={status >> 8} span={span} expected={expected_samples} audio_s={audio:.3f} "
          f"wall_s={wall:.3f} user={usage.ru_utime:.6f} sys={usage.ru_stime:.6f} "
          f"cpu_pct={100 * cpu / audio:.4f} start_ms={start_ms:.1f} end_ms={end_ms:.1f} "
          f"peak_rss_kib={peak} jitter_ms={lateness * 1000:.2f}{drawn}")
    return 0 if span == expected_samples else 1


def run_median(label, values):
    numbers = [float(v) for v in values]
    print(f"{label}: median {statistics.median(numbers):.6g} "
          f"(min {min(numbers):.6g}, max {max(numbers):.6g}, n={len(numbers)})")
    return 0


def run_frames(lines):
    rows = {row["name"]: row for row in csv.DictReader(l for l in lines if l.startswith(("name", '"')))}
    for name, row in rows.items():
        if not name.endswith("_median"):
            continue
        rate, baud = map(int, re.findall(r":(\d+)", name))
        # Its CSV scales the _cv row like a time, so the spread is worked out here.
        spread = (float(rows[name.replace("_median", "_stddev")]["cpu_time"]) /
                  float(rows[name.replace("_median", "_mean")]["cpu_time"]) * 100)
        per_cpu_second = float(row["samples/s"]) / rate
        print(f"rate {rate} baud {baud}: {float(row['cpu_time']):.1f} ns CPU per frame "
              f"(sd {spread:.1f} % of the mean), {per_cpu_second:,.0f} s of sound per CPU second")
    return 0


def main(argv):
    if len(argv) >= 3 and argv[1] == "cpu" and argv[2] == "--":
        return run_cpu(argv[3:])
    if len(argv) >= 4 and argv[1] == "play" and argv[3] == "--":
        return run_play(int(argv[2]), argv[4:])
    if len(argv) >= 4 and argv[1] == "play-terminal" and argv[3] == "--":
        return run_play(int(argv[2]), argv[4:], Terminal())
    if len(argv) == 2 and argv[1] == "frames":
        return run_frames(sys.stdin)
    if len(argv) >= 4 and argv[1] == "median":
        return run_median(argv[2], argv[3:])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
