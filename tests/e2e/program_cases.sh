#!/bin/bash
# Runs the built Linux programs as a user does and checks what they play and
# print.
#
# Usage: program_cases.sh CASE BIN_DIR TAPE_TOOL [PROGRAM]
#   CASE  matrix    through ALSA's file plugin (exact, unpaced): every mode,
#                   rates 150 to 9600, volumes 0, 10, 30, an empty file and
#                   one of a few KiB, each recording decoded and compared with
#                   the layout its mode must give
#         sink      PROGRAM through a PulseAudio null sink: the capture holds
#                   the recording sample for sample, in real time, the run
#                   prints only the banner and ends with status 0
#         pipewire  the same through a private PipeWire and its PulseAudio
#                   server
#         ways-out  a missing file, a directory, an empty path, no sound
#                   device: the exact message and status 0
#   TAPE_TOOL  the tests' tape_tool (decode, expect, find)
set -u
case=$1 bin=$(realpath "$2") tool=$(realpath "$3") program=${4:-}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d "${TMPDIR:-/tmp}/qel-program.XXXXXX")
source "$here/program_env.sh"
cleanup() {
  [[ -n ${QEL_CAPTURE_PID:-} ]] && kill "$QEL_CAPTURE_PID" 2>/dev/null
  qel_sound_stop
  qel_pipewire_stop
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck disable=SC2059 # the catalogue text is the format
banner() { printf "$banner_text" "$1"; }
# The same into variable BANNER ($(...) would drop its line end).
# shellcheck disable=SC2059
banner_of() { printf -v BANNER "$banner_text" "$1"; }

# Test files: empty, and 3000 bytes holding every byte value.
make_files() {
  : > "$work/empty.bin"
  make_file "$work/kib.bin" 3000
}

case $case in
  matrix)
    make_files
    for program in qelsave qelbsave qelcsave; do
      mode=$(mode_of $program)
      for rate in 150 1200 2400 4800 9600; do
        for file in empty.bin kib.bin; do
          "$tool" expect "$(mode_number $mode)" "$work/$file" "${file:0:6}" $rate $sample_rate \
            > "$work/expected.txt"
          for volume in 10 30 0; do
            what="$program $file rate $rate volume $volume"
            play_to_file $program "$work/$file" $rate $volume || { fail "$what: status $?"; continue; }
            cmp -s "$work/stdout.bin" <(banner $mode) || fail "$what: printed more than the banner"
            if (( volume == 0 )); then
              # No swing at all: only the centre line, as long as any other volume.
              [[ $(tr -d '\200' < "$work/out.raw" | wc -c) -eq 0 ]] || fail "$what: not silent"
              [[ $(wc -c < "$work/out.raw") -eq $length ]] || fail "$what: length differs"
              continue
            fi
            length=$(wc -c < "$work/out.raw")
            "$tool" decode "$work/out.raw" $sample_rate $rate > "$work/decoded.txt" ||
              { fail "$what: undecodable"; continue; }
            diff -q "$work/decoded.txt" "$work/expected.txt" > /dev/null ||
              { fail "$what: wrong recording"; diff "$work/expected.txt" "$work/decoded.txt" | head -8; }
          done
        done
      done
    done
    ;;
  sink|pipewire)
    mode=$(mode_of "$program")
    make_files
    # A small file, played at 2400 baud: the shortest recording that still
    # carries data is about ten seconds long.
    head -c 40 "$work/kib.bin" > "$work/small.bin"
    file=$work/small.bin
    play_to_file "$program" "$file" 2 20 || fail "file plugin run: status $?"
    cp "$work/out.raw" "$work/stream.raw"
    "$tool" expect "$(mode_number $mode)" "$file" "small." 2400 $sample_rate > "$work/expected.txt"
    "$tool" decode "$work/stream.raw" $sample_rate 2400 | diff "$work/expected.txt" - > /dev/null ||
      fail "the recording is not the layout of $mode"
    stream_ms=$(( $(wc -c < "$work/stream.raw") * 1000 / sample_rate ))

    capture_seconds=$(( stream_ms / 1000 + 4 ))
    if [[ $case == sink ]]; then
      qel_sound_start "$work" || { fail "no sound server"; exit 1; }
      qel_sound_capture_start "$work/capture.raw" $capture_seconds
    else
      qel_pipewire_start "$work" || { fail "no PipeWire"; exit 1; }
      qel_pipewire_capture_start "$work/capture.raw" $capture_seconds
    fi
    sleep 0.5
    started=$(date +%s%N)
    (cd "$work" && timeout "$run_limit" "$bin/$program" small.bin 2 20 > "$work/stdout.bin")
    status=$?
    elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
    qel_sound_capture_wait
    (( status == 0 )) || fail "exit status $status"
    cmp -s "$work/stdout.bin" <(banner "$mode") || { fail "printed more than the banner"; od -c "$work/stdout.bin" | head -5; }
    if [[ $case == pipewire ]]; then
      # PipeWire's PulseAudio server plays an 8-bit stream's first and last
      # quanta padded with zero bytes, the lowest level rather than the
      # centre line: the capture may hold a run of them, a few quanta (1024
      # samples each) at most, just before the recording and just after it.
      # They are taken for the silence they stand for; anywhere else they
      # are a fault.
      python3 - "$work/capture.raw" "$(wc -c < "$work/stream.raw")" <<'PY' ||
import re, sys
padding = 4 * 1024
capture = bytearray(open(sys.argv[1], "rb").read())
first = len(capture) - len(capture.lstrip(b"\x80"))
before = re.match(rb"\x00{0,%d}" % padding, capture[first:]).end()
end = first + before + int(sys.argv[2])
after = re.match(rb"\x00{0,%d}" % padding, capture[end:]).end()
capture[first:first + before] = b"\x80" * before
capture[end:end + after] = b"\x80" * after
open(sys.argv[1], "wb").write(capture)
print("zero padding: %d samples before the recording, %d after" % (before, after))
PY
        fail "the capture could not be read"
    fi
    start=$("$tool" find "$work/capture.raw" "$work/stream.raw") || fail "capture differs: $start"
    echo "played $stream_ms ms of recording in $elapsed_ms ms; it starts at sample $start"
    # Real time: not before the recording has been played; the drain looks
    # every 100 ms and the end must follow the last sample within half a second.
    (( elapsed_ms >= stream_ms - 50 )) || fail "ended after $elapsed_ms ms, before its $stream_ms ms"
    (( elapsed_ms <= stream_ms + 500 )) || fail "took $elapsed_ms ms for $stream_ms ms"
    ;;
  ways-out)
    make_files
    mkdir "$work/folder"
    expect_output() {  # label, expected bytes, program and arguments
      local label=$1 expected=$2
      shift 2
      (cd "$work" && timeout "$run_limit" "$@" > "$work/stdout.bin")
      local status=$?
      (( status == 0 )) || fail "$label: status $status"
      cmp -s "$work/stdout.bin" <(printf '%s' "$expected") ||
        { fail "$label: printed"; od -c "$work/stdout.bin" | head -6; }
    }
    opened=$'指定のファイルを開けません。'
    banner_of CSAVE
    expect_output "missing file" "${BANNER}${opened}[nothing.bas]"$'\r\n(2):\r\n' \
      "$bin/qelcsave" nothing.bas
    expect_output "empty path" "${BANNER}${opened}[]"$'\r\n(2):\r\n' "$bin/qelcsave" ""
    # A bad rate is reported before the file is looked at.
    expect_output "bad rate, missing file" "${BANNER}転送速度の指定が異常です"$'\r\n' \
      "$bin/qelcsave" nothing.bas 3
    banner_of BSAVE
    expect_output "missing folder" "${BANNER}${opened}[no/such.bin]"$'\r\n(2):\r\n' \
      "$bin/qelbsave" no/such.bin
    banner_of SAVE
    expect_output "directory" "${BANNER}${opened}[folder]"$'\r\n(21):\r\n' "$bin/qelsave" folder
    # No sound server and no ALSA device: ALSA's own text for the last rate tried.
    qel_alsa_no_device "$work"
    banner_of CSAVE
    expect_output "no device" "${BANNER}サウンドデバイスを開けません.No such file or directory"$'\r\n' \
      "$bin/qelcsave" kib.bin
    ;;
  *) fail "unknown case $case" ;;
esac
(( failures == 0 )) || { echo "$failures failure(s)"; exit 1; }
echo PASS
