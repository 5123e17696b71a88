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

  probe.py skip -- COMMAND...
      COMMAND (a play of a tape of several files) on the pseudo-terminal as
      for play-terminal; the first time its line says "silence" (the first
      file's block gap, just heard) the Right arrow is typed. Prints the
      time from the key to the first sample of the next file's long tone
      leaving the sink (the first signal after the key, checked to be a
      tone of more than LONG_TONE_LEAST_S).

  probe.py side-by-side SINK WAV -- COMMAND...
      COMMAND plays into the default sink while, started at the same moment,
      aplay plays WAV (COMMAND's own export of the same tape) into null sink
      SINK of the same server; both sinks' monitors are recorded. Prints the
      CPU of each process as a percentage of one core over its own wall
      time, their ratio (the program's over aplay's), and the start and end
      latency of each.

  probe.py side-table < LINES
      the side-by-side lines of every case (each led by case=NAME) as one
      table: medians, by case.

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
of wait4, which a thread of its own waits in. The sink hands out whole fragments, so a sample may have left it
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
# The sink that the sound server makes the default (tests/e2e/sound_env.sh).
DEFAULT_SINK = "nullu8"
# A WAV file's header: RIFF, its size and WAVE; then chunks of a name and a size.
WAV_HEADER_BYTES = 12
WAV_CHUNK_HEADER_BYTES = 8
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
# skip: a long tone lasts 6.7 s, a block's short tone 1.7 s.
LONG_TONE_LEAST_S = 3
RIGHT_ARROW = b"\x1b[C"

# The terminal of play-terminal: as wide as a usual one.
TERMINAL_COLUMNS = 80
TERMINAL_ROWS = 24


def run_cpu(command):
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    print(f"user={usage.ru_utime:.6f} sys={usage.ru_stime:.6f} status={status >> 8}")
    return 0


class Capture:
    """parec on a sink's monitor, read as it arrives, each read timestamped."""

    def __init__(self, sink=DEFAULT_SINK):
        self.process = subprocess.Popen(
            ["parec", "-d", f"{sink}.monitor", "--format=u8", f"--rate={RATE}", "--channels=1",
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


class Exit:
    """Waits for a child on a thread of its own, so that its end is stamped
    the moment wait4 returns rather than at the next look."""

    def __init__(self, child):
        self.pid = child.pid
        self.thread = threading.Thread(target=self.wait, daemon=True)
        self.thread.start()

    def wait(self):
        _, self.status, self.usage = os.wait4(self.pid, 0)
        self.ended = time.monotonic()

    def running(self):
        return self.thread.is_alive()

    def join(self):
        self.thread.join()

    def cpu(self):
        return self.usage.ru_utime + self.usage.ru_stime


def first_signal(data, start, step):
    index = start
    while 0 <= index < len(data):
        if data[index] != SILENCE:
            return index
        index += step
    return -1


class Terminal:
    """A pseudo-terminal whose output is read, and its redraws counted, as it comes.
    With a cue, the bytes are typed into it the first time the output holds
    the cue, and the time noted."""

    def __init__(self, cue=None, keys=b""):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ,
                    struct.pack("HHHH", TERMINAL_ROWS, TERMINAL_COLUMNS, 0, 0))
        self.draws = 0
        self.cue, self.keys, self.typed = cue, keys, None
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
            if self.cue is not None and self.typed is None and self.cue in piece:
                os.write(self.master, self.keys)
                self.typed = time.monotonic()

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
    end = Exit(child)
    peak = 0
    while end.running():
        peak = peak_rss_kib(child.pid, peak)
        time.sleep(RSS_POLL_S)
    end.join()
    status, usage, ended = end.status, end.usage, end.ended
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


def run_skip(command):
    capture = Capture()
    time.sleep(LEAD_IN_S)
    terminal = Terminal(b"silence", RIGHT_ARROW)
    end = Exit(terminal.spawn(command))
    end.join()
    time.sleep(TAIL_S)
    capture.stop()
    terminal.close()
    if terminal.typed is None:
        print("the line never said silence")
        return 1
    data = capture.data
    at = max(0, int((terminal.typed - capture.stream_start()) * RATE))
    first = first_signal(data, at, 1)
    if first < 0:
        print("no signal after the key")
        return 1
    tone = first
    while tone < len(data) and data[tone:tone + RATE // 100].count(SILENCE) < RATE // 200:
        tone += RATE // 100
    if tone - first < LONG_TONE_LEAST_S * RATE:
        print(f"the first signal after the key is {(tone - first) / RATE:.2f} s long: no long tone")
        return 1
    delay_ms = (capture.sample_time(first) - terminal.typed) * 1000
    print(f"status={end.status >> 8} key_to_sink_ms={delay_ms:.1f}")
    return 0


def wav_signal_span(path):
    """Samples from the first to the last signal sample of the WAV file's data."""
    with open(path, "rb") as wav:
        content = wav.read()
    at = WAV_HEADER_BYTES
    while content[at:at + 4] != b"data":
        at += WAV_CHUNK_HEADER_BYTES + struct.unpack_from("<I", content, at + 4)[0]
    size = struct.unpack_from("<I", content, at + 4)[0]
    data = content[at + WAV_CHUNK_HEADER_BYTES:at + WAV_CHUNK_HEADER_BYTES + size]
    return first_signal(data, len(data) - 1, -1) - first_signal(data, 0, 1) + 1


def play_figures(capture, spawned, end):
    """Span, start and end latency (ms) of one play as its capture shows it."""
    first = first_signal(capture.data, 0, 1)
    if first < 0:
        return None
    last = first_signal(capture.data, len(capture.data) - 1, -1)
    return (last - first + 1, (capture.sample_time(first) - spawned) * 1000,
            (end.ended - capture.sample_time(last)) * 1000)


def run_side_by_side(aplay_sink, wav, command):
    expected = wav_signal_span(wav)
    captures = {"": Capture(), "aplay_": Capture(aplay_sink)}
    time.sleep(LEAD_IN_S)
    commands = {"": (command, None),
                "aplay_": (["aplay", "-q", wav], dict(os.environ, PULSE_SINK=aplay_sink))}
    spawned, exits = {}, {}
    for who, (argv, env) in commands.items():
        spawned[who] = time.monotonic()
        exits[who] = Exit(subprocess.Popen(argv, stdout=subprocess.DEVNULL, env=env))
    for end in exits.values():
        end.join()
    time.sleep(TAIL_S)
    fields = [f"expected={expected} audio_s={expected / RATE:.3f}"]
    cpu_pct = {}
    ok = True
    for who, capture in captures.items():
        capture.stop()
        end = exits[who]
        figures = play_figures(capture, spawned[who], end)
        wall = end.ended - spawned[who]
        cpu_pct[who] = 100 * end.cpu() / wall
        fields.append(f"{who}status={end.status >> 8} {who}wall_s={wall:.3f} "
                      f"{who}user={end.usage.ru_utime:.6f} {who}sys={end.usage.ru_stime:.6f} "
                      f"{who}cpu_pct={cpu_pct[who]:.4f}")
        if figures is None:
            fields.append(f"{who}span=0")
            ok = False
            continue
        span, start_ms, end_ms = figures
        fields.append(f"{who}span={span} {who}start_ms={start_ms:.1f} {who}end_ms={end_ms:.1f}")
        ok = ok and span == expected and end.status == 0
    fields.append(f"ratio={cpu_pct[''] / cpu_pct['aplay_']:.3f}")
    print(" ".join(fields))
    return 0 if ok else 1


def side_median(rows, name):
    """Median, lowest and highest of field NAME over ROWS, as text."""
    values = [float(row[name]) for row in rows]
    if len(values) == 1:
        return f"{values[0]:.3g}"
    return f"{statistics.median(values):.3g} ({min(values):.3g}-{max(values):.3g})"


def run_side_table(lines):
    cases = {}
    for line in lines:
        row = dict(re.findall(r"(\w+)=(\S+)", line))
        if "case" in row and "ratio" in row:
            cases.setdefault(row["case"], []).append(row)
    columns = ["case", "runs", "sound s", "program CPU %", "aplay CPU %", "ratio",
               "first sound ms", "end ms", "aplay's first ms", "aplay's end ms"]
    table = [columns]
    for name, rows in cases.items():
        table.append([name, str(len(rows)), f"{float(rows[0]['audio_s']):.1f}",
                      side_median(rows, "cpu_pct"), side_median(rows, "aplay_cpu_pct"),
                      side_median(rows, "ratio"), side_median(rows, "start_ms"),
                      side_median(rows, "end_ms"), side_median(rows, "aplay_start_ms"),
                      side_median(rows, "aplay_end_ms")])
    widths = [max(len(row[i]) for row in table) for i in range(len(columns))]
    for row in table:
        print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())
    return 0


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
    if len(argv) >= 3 and argv[1] == "skip" and argv[2] == "--":
        return run_skip(argv[3:])
    if len(argv) >= 5 and argv[1] == "side-by-side" and argv[4] == "--":
        return run_side_by_side(argv[2], argv[3], argv[5:])
    if len(argv) == 2 and argv[1] == "side-table":
        return run_side_table(sys.stdin)
    if len(argv) == 2 and argv[1] == "frames":
        return run_frames(sys.stdin)
    if len(argv) >= 4 and argv[1] == "median":
        return run_median(argv[2], argv[3:])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
