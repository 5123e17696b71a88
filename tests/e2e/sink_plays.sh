#!/bin/bash
# Plays a short tape many times in a row through one kind of sink, as users
# have them, and checks that every play ends cleanly: status 0, the banner
# alone, nothing on standard error, in real time, and the sound the
# recording.
#
# Usage: sink_plays.sh SINK BIN_DIR TAPE_TOOL
#   SINK  pulseaudio            a PulseAudio null sink of u8 mono at 48000 Hz
#                               without rewinds: the capture is the file
#                               plugin's stream sample for sample
#         pulseaudio-rewinding  a PulseAudio null sink with the server's
#                               defaults, as on hardware: its own format and
#                               rate, a latency of seconds, rewinds; the
#                               capture, in the sink's format, decodes to the
#                               tape's tones and bytes
#         pipewire              PipeWire's null sink through its PulseAudio
#                               server: sample for sample but for the zero
#                               padding at the stream's ends
#   TAPE_TOOL  the tests' tape_tool (decode, expect, find)
set -u
sink=$1 bin=$(realpath "$2") tool=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d "${TMPDIR:-/tmp}/qel-plays.XXXXXX")
source "$here/program_env.sh"
trap qel_sound_cleanup EXIT

# The bundled program as a user plays it, defaults and all (1200 baud,
# volume 10): about 9.7 s, the shortest a tape gets, as its tones and
# silences last the same at every rate.
plays=20
program=qelcsave
baud=1200   # what the program plays at when given no rate
cp "$here/../../examples/hello.bas" "$work/hello.bas"
# The capture begins this long before the player and ends this long after
# the recording's play time (a rewinding sink may hold up to 2 s of it).
lead_in=0.5
capture_tail_seconds=2
# The end must follow the recording's last sample within this much: the
# 2 s a rewinding sink may hold it, and a loaded machine.
end_slack_ms=3000
# Nor may it come sooner than the play time, less the clocks' grain.
early_ms=50
# A silence in a capture of the rewinding sink may differ by a millisecond
# from the recording's, scaled to the sink's rate: samples at the edges of
# tones move in the resampling.
silence_slack_ms=1
# What the monitor of a rewinding sink may miss of the first tone, whose
# start it does not always record: far less than its 6.7 s, of which the
# MSX needs a fraction to find the rate.
leader_loss_ms=1000

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# The recording through the file plugin, checked against the layout that
# CSAVE must give the file.
play_to_file "$program" "$work/hello.bas" || fail "file plugin run: status $?"
mv "$work/out.raw" "$work/stream.raw"
"$tool" expect "$(mode_number CSAVE)" "$work/hello.bas" hello. $baud $sample_rate > "$work/expected.txt"
"$tool" decode "$work/stream.raw" $sample_rate $baud | diff -q "$work/expected.txt" - > /dev/null ||
  { fail "the recording is not the layout of CSAVE"; exit 1; }
stream_bytes=$(wc -c < "$work/stream.raw")
stream_ms=$(( stream_bytes * 1000 / sample_rate ))
capture_seconds=$(( stream_ms / 1000 + 1 + capture_tail_seconds ))
# How far the recording swings from the centre line, in 8-bit steps.
swing=$(python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); print(max(abs(b - 0x80) for b in d))' \
  "$work/stream.raw")

# Turns capture $1 (format $2, u8 or s16le; $3 channels) into 8-bit samples
# on three levels in $1.levels, as the MSX's comparator reads the signal:
# the first channel High or Low beyond half the recording's swing ($4, in
# 8-bit steps), otherwise the centre line (silence, and the resampler's
# ringing about it). The monitor of a rewinding sink may begin inside the
# first tone (samples $5 to a bit, the capture's rate); the signal before
# the first whole bit of that tone is then taken for silence.
square_capture() {
  python3 - "$@" <<'PY'
import array, sys
path, fmt, channels, swing, bit = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5])
data = open(path, "rb").read()
if fmt == "u8":
    values, threshold = [b - 0x80 for b in data], swing / 2
elif fmt == "s16le":
    values = array.array("h")
    values.frombytes(data[:len(data) - len(data) % 2])
    if sys.byteorder != "little":
        values.byteswap()
    threshold = swing * 256 / 2
else:
    sys.exit("cannot read format " + fmt)
centre, high, low = 0x80, 0xC0, 0x40
out = bytearray(high if v > threshold else low if v < -threshold else centre
                for v in values[::channels])
# A bit begins with a rise (from silence too); in a tone of 1-bits every
# other rise begins one.
def rises(start):
    before = low
    for i in range(start, len(out)):
        if out[i] == high and before == low:
            yield i
        if out[i] != centre:
            before = out[i]
first = next((i for i, v in enumerate(out) if v != centre), None)
if first is None:
    sys.exit("no signal in the capture")
end = out.find(bytes([centre]) * int(2 * bit), first)
whole = (begin for begin in rises(first)
         if abs(end - begin - round((end - begin) / bit) * bit) < bit / 8)
begin = next(whole, None)
if begin is None:
    sys.exit("no whole bit in the capture's first stretch of signal")
out[first:begin] = bytes([centre]) * (begin - first)
open(path + ".levels", "wb").write(out)
PY
}

# Checks that decoded capture $1 at rate $2 is the recording's tones and
# bytes ($work/expected.txt at $sample_rate), its silences as long as the
# recording's within silence_slack_ms, its first tone short of its start by
# leader_loss_ms at most; the silence before and after the recording is the
# capture's own.
same_layout() {
  awk -v rate="$2" -v own=$sample_rate -v slack_ms=$silence_slack_ms \
      -v lost=$(( baud * leader_loss_ms / 1000 )) '
    NR == FNR { want[++n] = $0; next }
    { got[++m] = $0 }
    END {
      first = (got[1] ~ /^silence/) ? 2 : 1
      last = (got[m] ~ /^silence/) ? m - 1 : m
      if (last - first + 1 != n) { print "events: " last - first + 1 " of " n; exit 1 }
      for (i = 1; i <= n; ++i) {
        split(want[i], w); split(got[first + i - 1], g)
        if (w[1] == "silence" && g[1] == "silence") {
          d = g[2] - w[2] * rate / own
          if (d < 0) d = -d
          if (d * 1000 > slack_ms * rate) { print "event " i ": " got[first + i - 1] ", not " want[i]; exit 1 }
        } else if (i == 1 && w[1] == "ones" && g[1] == "ones") {
          if (g[2] > w[2] || g[2] < w[2] - lost) { print "the first tone: " g[2] " ones, not " w[2]; exit 1 }
          leader = g[2] " of its " w[2] " ones"
        } else if (want[i] != got[first + i - 1]) {
          print "event " i ": " got[first + i - 1] ", not " want[i]; exit 1
        }
      }
      print "decodes to the recording, the first tone with " leader
    }' "$work/expected.txt" "$1"
}

# Checks capture $work/capture.raw of one play against the recording;
# prints what it found.
check_capture() {
  case $sink in
    pulseaudio) "$tool" find "$work/capture.raw" "$work/stream.raw" ;;
    pipewire)
      qel_pipewire_unpad "$work/capture.raw" "$stream_bytes" > /dev/null || return
      "$tool" find "$work/capture.raw" "$work/stream.raw" ;;
    pulseaudio-rewinding)
      local format rate channels
      read -r format rate channels <<<"$capture_format"
      square_capture "$work/capture.raw" "$format" "$channels" "$swing" \
        "$(awk -v rate="$rate" -v baud=$baud 'BEGIN { print rate / baud }')" || return
      "$tool" decode "$work/capture.raw.levels" "$rate" $baud > "$work/decoded.txt" || return
      same_layout "$work/decoded.txt" "$rate" ;;
  esac
}

case $sink in
  pulseaudio) qel_sound_start "$work" $sample_rate ;;
  pulseaudio-rewinding) qel_sound_start "$work" $sample_rate rewinding ;;
  pipewire) qel_pipewire_start "$work" ;;
  *) fail "unknown sink $sink"; exit 1 ;;
esac || { fail "no sound server"; exit 1; }
# The rewinding sink is recorded in its own format and channels, and at the
# rate it takes up for a first stream of 48000 Hz (its alternate rate), as it
# does for a user's play when nothing else plays. (Beside a stream of 44100
# Hz it would convert the play, and its converter keeps back the last 0.25 ms
# of the tape when the stream ends: the last stop bit, which the MSX does not
# read.)
if [[ $sink == pulseaudio-rewinding ]]; then
  read -r capture_sample_format _ capture_channels < <(qel_sound_sink_format)
  capture_format="$capture_sample_format $sample_rate $capture_channels"
  echo "the sink mixes at: $(qel_sound_sink_format); recorded as $capture_format"
fi

clean=0
for play in $(seq "$plays"); do
  label="$sink, play $play of $plays"
  before=$failures
  if [[ $sink == pipewire ]]; then
    qel_pipewire_capture_start "$work/capture.raw" $capture_seconds
  elif [[ $sink == pulseaudio-rewinding ]]; then
    qel_sound_capture_start "$work/capture.raw" $capture_seconds $sample_rate \
      "$capture_sample_format" "$capture_channels"
  else
    qel_sound_capture_start "$work/capture.raw" $capture_seconds
  fi
  sleep "$lead_in"
  started=$(now_ms)
  (cd "$work" && timeout "$run_limit" "$bin/$program" hello.bas > "$work/stdout.bin" 2> "$work/stderr.txt")
  status=$?
  elapsed_ms=$(( $(now_ms) - started ))
  qel_sound_capture_wait
  (( status == 0 )) || fail "$label: exit status $status"
  cmp -s "$work/stdout.bin" <(printf "$banner_text" CSAVE) ||
    { fail "$label: printed more than the banner:"; tail -n +2 "$work/stdout.bin"; }
  [[ -s $work/stderr.txt ]] && { fail "$label: wrote to standard error"; head -5 "$work/stderr.txt"; }
  (( elapsed_ms >= stream_ms - early_ms )) || fail "$label: ended after $elapsed_ms ms, before its $stream_ms ms"
  (( elapsed_ms <= stream_ms + end_slack_ms )) || fail "$label: took $elapsed_ms ms for $stream_ms ms"
  found=$(check_capture) || fail "$label: the capture is not the recording: $found"
  (( failures == before )) && clean=$(( clean + 1 ))
  echo "$label: status $status, $elapsed_ms ms for $stream_ms ms of recording; ${found##*$'\n'}"
done
echo "$sink: $clean of $plays plays clean"
(( failures == 0 )) || { echo "$failures failure(s)"; exit 1; }
echo PASS
