#!/bin/bash
# Measures what the program costs: synthesis speed, CPU time of a real-time
# play, start and end latency, peak memory, and the CPU of a live play beside
# aplay's of the same tape. Each figure is the median of RUNS runs (default
# 5; 1 for side-by-side, whose plays last minutes). See bench/README.md for
# what each figure means.
#
# Usage: bench/measure.sh [synth|render|wav|tsx|play|terminal|skip|memory|decode|record|all]   (default all)
#        bench/measure.sh side-by-side [CASE...]
#   terminal is the last part of play alone: 1200 baud on a terminal, with
#   the progress line and the key reader. skip: on a terminal, the time
#   from the Right arrow to the next file's long tone at the sink.
#   side-by-side plays the cases whose names hold one of the words CASE
#   (1min-1200 1min-9600 5min-1200 5min-9600: "1min", "9600", ...; all by
#   default, about 12.5 minutes a run).
#   BUILD   build folder configured with -DQEL_BENCH=ON (default build-bench)
#   RUNS    runs per figure (default 5; side-by-side 1)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${BUILD:-$root/build-bench}")
runs=${RUNS:-5}
probe="python3 $root/bench/probe.py"
source "$root/tests/e2e/sound_env.sh"

# The rate the program opens first, which both the file plugin and the null
# sink accept.
sample_rate=48000
# A whole 32 KiB binary, as the synthesis figure asks.
render_bytes=32768
# Files that give 15 to 30 s of sound at each baud rate (about 9.3 s of
# header, then 11 bits per byte).
play_bytes_1200=2000
play_bytes_9600=18000
# The side-by-side figure: the tapes, each the program's live play and aplay
# of the program's WAV export of it, at the same time, into two null sinks of
# one server (name, program, bytes, baud, kind of file: a binary of
# pseudo-random bytes, or a BASIC program's text). BSAVE holds 64 KiB at
# most, so five minutes at 9600 baud is a text sent with SAVE.
side_sink=nullu8side
side_cases=(
  "1min-1200 qelbsave 5500 1200 binary"    # 59.8 s
  "1min-9600 qelbsave 44000 9600 binary"   # 59.6 s
  "5min-1200 qelbsave 32768 1200 binary"   # 309.8 s
  "5min-9600 qelsave 26624 9600 text"      # 300.2 s: 104 blocks of 256 bytes
)
side_runs=${RUNS:-1}
# Memory: small and large inputs; BSAVE stops at 64 KiB, SAVE takes any size.
small_bytes=1024
bsave_large_bytes=65536
save_large_bytes=$((4 * 1024 * 1024))

# Output of the unpaced renders: memory-backed when possible, so that the
# figure is the program's cost rather than the disk's.
work=$(mktemp -d "$( [[ -w /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}" )/qel-bench.XXXXXX")
cleanup() { qel_sound_stop; rm -rf "$work"; }
trap cleanup EXIT

say() { printf '%s\n' "$*"; }

# File $1 of $2 pseudo-random bytes (seeded, so every run plays the same).
make_file() {
  python3 -c "import random,sys; random.seed(1); sys.stdout.buffer.write(random.randbytes($2))" >"$1"
}

# File $1 of $2 bytes of a BASIC program's text: numbered lines of PRINT
# with seeded pseudo-random words, CR LF after each, cut at $2 bytes.
make_text() {
  python3 - "$2" >"$1" <<'PY2'
import random, sys
random.seed(1)
size = int(sys.argv[1])
text = bytearray()
number = 10
while len(text) < size:
    words = " ".join("".join(random.choices("ABCDEFGHIJKLMNOPQRSTUVWXYZ", k=random.randint(2, 8)))
                     for _ in range(random.randint(2, 8)))
    text += f'{number} PRINT "{words}"\r\n'.encode()
    number += 10
sys.stdout.buffer.write(text[:size])
PY2
}

# Renders with program $2, file $3 and settings after them through the file
# plugin into file $1 (made anew); prints the probe's line.
render_once() {
  local out=$1 program=$2 file=$3
  shift 3
  qel_alsa_file_default "$work" "$out"
  [[ $out == /dev/null ]] || rm -f "$out"
  (cd "$(dirname "$file")" && $probe cpu -- "$build/$program" "$(basename "$file")" "$@")
}

# Samples that program $1 plays for file $2 with the settings after them.
samples_of() {
  render_once "$work/out.raw" "$@" >/dev/null
  stat -c %s "$work/out.raw"
}

# The value of field $1 in each of the lines on standard input.
fields() { sed -n "s/.*\\b$1=\\([-0-9.]*\\).*/\\1/p"; }

header() {
  say "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
  say "build: $build"
  say "load average before: $(cut -d" " -f1-3 /proc/loadavg)"
}

synth() {
  say "== 1a. WriteByteFrame (Google Benchmark, $runs repetitions, medians)"
  "$build/bench/qel_bench" --benchmark_filter='^FrameSamples' --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null | $probe frames
}

# CPU time and sound per CPU second of $runs renders of file $2 (of $3 s of
# sound) into file $1.
render_into() {
  local out=$1 file=$2 seconds=$3 lines cpu
  lines=$(for ((i = 0; i < runs; ++i)); do render_once "$out" qelbsave "$file"; done)
  say "$lines"
  cpu=$(paste -d' ' <(fields user <<<"$lines") <(fields sys <<<"$lines") | awk '{ print $1 + $2 }')
  $probe median "CPU ms (user+sys)" $(awk '{ printf "%f ", $1 * 1000 }' <<<"$cpu")
  $probe median "s of sound per CPU second" $(awk -v s="$seconds" '{ printf "%f ", s / $1 }' <<<"$cpu")
}

render() {
  say "== 1b. whole BSAVE recording of $render_bytes bytes at 1200 baud, file plugin, $runs runs"
  make_file "$work/data32k.bin" "$render_bytes"
  local samples seconds
  samples=$(samples_of qelbsave "$work/data32k.bin")
  seconds=$(python3 -c "print($samples / $sample_rate)")
  say "sound: $samples samples, $seconds s"
  say "-- the file plugin writing to /dev/null: the program's own cost"
  render_into /dev/null "$work/data32k.bin" "$seconds"
  say "-- the file plugin writing a file in $(dirname "$work"): with the kernel's cost of storing it"
  render_into "$work/out.raw" "$work/data32k.bin" "$seconds"
}

# CPU time and sound per CPU second of $runs exports of file $2 to WAV file $1.
export_into() {
  local out=$1 file=$2 lines cpu seconds
  lines=$(for ((i = 0; i < runs; ++i)); do
    rm -f "$out"
    (cd "$(dirname "$file")" && $probe cpu -- "$build/qelbsave" --wav "$out" "$(basename "$file")")
  done)
  say "$lines"
  seconds=$(python3 -c "print(($(stat -c %s "$out") - 44) / $sample_rate)")
  say "sound: $seconds s"
  cpu=$(paste -d' ' <(fields user <<<"$lines") <(fields sys <<<"$lines") | awk '{ print $1 + $2 }')
  $probe median "CPU ms (user+sys)" $(awk '{ printf "%f ", $1 * 1000 }' <<<"$cpu")
  $probe median "s of sound per CPU second" $(awk -v s="$seconds" '{ printf "%f ", s / $1 }' <<<"$cpu")
  rm -f "$out"
}

wav() {
  say "== 5. WAV export of a $render_bytes-byte BSAVE recording at 1200 baud, $runs runs"
  make_file "$work/data32k.bin" "$render_bytes"
  say "-- into $(dirname "$work") (memory)"
  export_into "$work/out.wav" "$work/data32k.bin"
  local disk
  disk=$(mktemp -d "$build/qel-wav.XXXXXX")
  say "-- onto the disk ($(df --output=source "$disk" | tail -1))"
  export_into "$disk/out.wav" "$work/data32k.bin"
  rm -rf "$disk"
}

# TSX image $1 made of the blocks after it (hexadecimal, the image's header
# added).
make_tsx() {
  local out=$1
  shift
  python3 -c "import sys; sys.stdout.buffer.write(b'ZXTape!\x1a\x01\x15' + bytes.fromhex(''.join(sys.argv[1:])))" "$@" >"$out"
}

# CPU of $runs exports of TSX image $1 (the WAV file into memory, removed
# after each run).
export_tsx() {
  local image=$1 lines cpu
  lines=$(for ((i = 0; i < runs; ++i)); do
    rm -f "$work/out.wav"
    $probe cpu -- "$build/qelcsave" -o "$work/out.wav" "$image"
  done)
  say "$lines"
  say "sound: $(python3 -c "print(f'{($(stat -c %s "$work/out.wav") - 44) / $sample_rate:.1f}')") s"
  rm -f "$work/out.wav"
  cpu=$(paste -d' ' <(fields user <<<"$lines") <(fields sys <<<"$lines") | awk '{ print $1 + $2 }')
  $probe median "CPU ms (user+sys)" $(awk '{ printf "%f ", $1 * 1000 }' <<<"$cpu")
}

# Images whose pulses far outnumber their samples: a loop of 65535 over a
# tone of 65535 pulses of one T-state (19 bytes, 20 minutes of sound), nine
# such loops (three hours, the longest an image may be), and the longest
# data an image may hold, 2^27 pulses of 73 T-states (about a sample each
# at 48000 Hz), 1000 bytes a pass.
tsx() {
  say "== 6. WAV export of TSX images of many short pulses, into $(dirname "$work"), $runs runs"
  local loop=24ffff120100ffff25 data
  make_tsx "$work/loop.tsx" $loop
  make_tsx "$work/nine.tsx" $loop $loop $loop $loop $loop $loop $loop $loop $loop
  # 0x4B: length 12 + 1000, pause 0, pilot 73 x 2, 0 and 1 bits 73, 16
  # pulses each, three 1 bits before and after every byte.
  data=$(python3 -c "print('24ffff' + '4bf4030000' + '00004900020049004900' + '00fc' + '5a' * 1000 + '25')")
  make_tsx "$work/data.tsx" "$data"
  local image
  for image in loop nine data; do
    say "-- $image.tsx, $(stat -c %s "$work/$image.tsx") bytes"
    export_tsx "$work/$image.tsx"
  done
}

# Plays $runs times at baud $1 a file of $2 bytes through the null sink; with
# $3 "terminal", on a terminal, so that the progress line and the key reader
# run.
play_at() {
  local baud=$1 bytes=$2 how=${3:-}
  make_file "$work/play$baud.bin" "$bytes"
  local samples lines mode=play
  samples=$(samples_of qelbsave "$work/play$baud.bin" "$baud")
  unset ALSA_CONFIG_PATH
  [[ $how == terminal ]] && mode=play-terminal
  say "-- $baud baud, $bytes bytes: $(python3 -c "print(f'{$samples / $sample_rate:.1f}')") s of sound${how:+, on a terminal}"
  lines=$(for ((i = 0; i < runs; ++i)); do
    (cd "$work" && $probe $mode "$samples" -- "$build/qelbsave" "play$baud.bin" "$baud")
  done)
  say "$lines"
  $probe median "CPU % of one core" $(fields cpu_pct <<<"$lines")
  $probe median "start latency ms" $(fields start_ms <<<"$lines")
  $probe median "end latency ms" $(fields end_ms <<<"$lines")
  $probe median "peak RSS KiB" $(fields peak_rss_kib <<<"$lines")
}

play() {
  say "== 2, 3. real-time play through a PulseAudio null sink, $runs runs per rate"
  qel_sound_start "$work/sound" || exit 1
  play_at 1200 "$play_bytes_1200"
  play_at 9600 "$play_bytes_9600"
  play_at 1200 "$play_bytes_1200" terminal
  qel_sound_stop
}

terminal() {
  say "== 2, 3. real-time play on a terminal through a PulseAudio null sink, $runs runs"
  qel_sound_start "$work/sound" || exit 1
  play_at 1200 "$play_bytes_1200" terminal
  qel_sound_stop
}

# Figure 8: a CAS image of three one-line programs, played on a terminal at
# 1200 baud; the Right arrow as the first file's block gap is heard.
skip() {
  say "== 8. Right arrow to the next file's lead-in at the sink, on a terminal, $runs runs"
  python3 "$root/tests/e2e/three_programs.py" "$work/three.cas"
  qel_sound_start "$work/sound" || exit 1
  local lines
  lines=$(for ((i = 0; i < runs; ++i)); do
    (cd "$work" && $probe skip -- "$build/qelcsave" three.cas)
  done)
  say "$lines"
  $probe median "key to the sink ms" $(fields key_to_sink_ms <<<"$lines")
  qel_sound_stop
}

# Side by side, in one server: the program plays case $1 live into the
# default sink while aplay plays the program's WAV export of the same tape
# into the second sink, both started at the same moment; $side_runs runs.
# Two sinks, so that each capture holds one play alone and shows its first
# and last sample; each play still has a whole stream of its own in the
# same server, through the same ALSA plugin.
side_case() {
  local name program bytes baud kind file line i
  read -r name program bytes baud kind <<<"$1"
  file=$work/$name.$( [[ $kind == text ]] && echo bas || echo bin )
  if [[ $kind == text ]]; then make_text "$file" "$bytes"; else make_file "$file" "$bytes"; fi
  "$build/$program" -o "$work/$name.wav" "$file" "$baud" >/dev/null 2>&1 ||
    { echo "$name: the WAV export failed" >&2; return 1; }
  say "-- $name: $program, $bytes bytes ($kind) at $baud baud," \
    "$(python3 -c "print(f'{($(stat -c %s "$work/$name.wav") - 44) / $sample_rate:.1f}')") s of sound"
  for ((i = 0; i < side_runs; ++i)); do
    line=$(cd "$work" && $probe side-by-side "$side_sink" "$name.wav" -- \
      "$build/$program" "$(basename "$file")" "$baud") || say "(this run failed its checks)"
    say "case=$name $line"
  done
}

# The cases whose names hold one of the words $@ (every case when none is
# given).
side_by_side() {
  local chosen=() entry word
  for entry in "${side_cases[@]}"; do
    for word in "${@:-}"; do
      [[ ${entry%% *} == *"$word"* ]] && { chosen+=("$entry"); break; }
    done
  done
  (( ${#chosen[@]} > 0 )) || { echo "no side-by-side case holds any of: $*" >&2; exit 2; }
  say "== 7. live play beside aplay of its WAV export, at the same time, one PulseAudio server," \
    "$side_runs run(s) per case"
  qel_sound_start "$work/sound" || exit 1
  pactl load-module module-null-sink sink_name="$side_sink" format=u8 rate="$sample_rate" channels=1 \
    norewinds=1 >/dev/null && pactl set-default-sink "$QEL_SOUND_SINK" || exit 1
  : >"$work/side.lines"
  for entry in "${chosen[@]}"; do side_case "$entry" | tee -a "$work/side.lines"; done
  qel_sound_stop
  say "load average after: $(cut -d" " -f1-3 /proc/loadavg)"
  say "-- medians (lowest-highest) over the runs; CPU: user + system time over the play's wall time"
  $probe side-table <"$work/side.lines"
}

# Peak RSS of program $1 on file $2 with the settings after them, unpaced,
# the sound thrown away; from GNU time, whose own RSS is below the program's.
peak_rss() {
  local program=$1 file=$2
  shift 2
  printf 'pcm.!default { type file slave.pcm { type null } file "/dev/null" format "raw" }\n' \
    >"$work/asound-null.conf"
  ALSA_CONFIG_PATH=$work/asound-null.conf /usr/bin/time -f '%M' \
    "$build/$program" "$file" "$@" 2>&1 >/dev/null | tail -1
}

memory() {
  say "== 4. peak RSS of a whole run (KiB), file plugin, $runs runs each"
  make_file "$work/small.bin" "$small_bytes"
  make_file "$work/bsave_large.bin" "$bsave_large_bytes"
  make_file "$work/save_large.bin" "$save_large_bytes"
  local program file baud
  for run in "qelbsave small.bin 1200" "qelbsave bsave_large.bin 1200" \
             "qelsave small.bin 9600" "qelsave save_large.bin 9600"; do
    read -r program file baud <<<"$run"
    $probe median "$program $(stat -c %s "$work/$file") bytes at $baud" \
      $(for ((i = 0; i < runs; ++i)); do peak_rss "$program" "$work/$file" "$baud"; done)
  done
}

# CPU seconds (user+sys) of the command after it, from GNU time.
cpu_of() {
  /usr/bin/time -f '%U %S' "$@" 2>&1 >/dev/null | tail -1 | awk '{ print $1 + $2 }'
}

decode() {
  say "== 9. --decode of a 5-minute recording (the 5-minute 1200 baud tape), $runs runs"
  make_file "$work/five.bin" 32768
  "$build/qelbsave" -o "$work/five.wav" "$work/five.bin" >/dev/null
  sox "$work/five.wav" -b 16 -c 2 -r 44100 "$work/five-stereo.wav"
  say "recording: $(soxi -d "$work/five.wav")"
  local wav
  for wav in five.wav five-stereo.wav; do
    $probe median "CPU s, $wav ($(soxi -b "$work/$wav") bit, $(soxi -c "$work/$wav") ch, $(soxi -r "$work/$wav") Hz)" \
      $(for ((i = 0; i < runs; ++i)); do
          cpu_of "$build/qelsave" --force --decode "$work/$wav" "$work/five.cas"
        done)
  done
}

record() {
  say "== 10. a live recording of a 60 s play from a private null sink's monitor, $runs runs"
  make_file "$work/minute.bin" 5500
  qel_sound_start "$work/pulse" $sample_rate rewinding || return
  local results=() cpu
  for ((i = 0; i < runs; ++i)); do
    PULSE_SOURCE=$QEL_SOUND_SINK.monitor /usr/bin/time -f '%U %S %e' -o "$work/record.time" \
      "$build/qelsave" --force --record "$work/minute.cas" --record-silence 2 >/dev/null 2>&1 &
    local recorder=$!
    sleep 0.5
    PULSE_SINK=$QEL_SOUND_SINK "$build/qelbsave" "$work/minute.bin" >/dev/null 2>&1
    wait $recorder
    cpu=$(awk '{ printf "%f", ($1 + $2) / $3 * 100 }' "$work/record.time")
    results+=("$cpu")
  done
  $probe median "% of a core while recording" "${results[@]}"
  qel_sound_stop
}

header
what=${1:-all}
(( $# > 0 )) && shift
case $what in
  synth) synth ;;
  render) render ;;
  wav) wav ;;
  tsx) tsx ;;
  play) play ;;
  terminal) terminal ;;
  skip) skip ;;
  memory) memory ;;
  decode) decode ;;
  record) record ;;
  side-by-side) side_by_side "$@" ;;
  all) synth; render; wav; tsx; play; skip; memory; decode; record; side_by_side ;;
  *) echo "usage: $0 [synth|render|wav|tsx|play|terminal|skip|memory|decode|record|all] | side-by-side [CASE...]" >&2; exit 2 ;;
esac
