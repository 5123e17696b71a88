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
#         ways-out  a missing file, a directory, an empty path, no sound
#                   device: the exact message and status 0
#         tsx       a TSX image through ALSA's file plugin under each name:
#                   the same recording whatever the name and rate, decoded
#                   into the image's tones and bytes, exactly as long as its
#                   T-states; an image cut short and one of another version
#                   give their messages
#   TAPE_TOOL  the tests' tape_tool (decode, expect, find)
set -u
case=$1 bin=$(realpath "$2") tool=$(realpath "$3") program=${4:-}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d "${TMPDIR:-/tmp}/qel-program.XXXXXX")
source "$here/program_env.sh"
cleanup() {
  [[ -n ${QEL_CAPTURE_PID:-} ]] && kill "$QEL_CAPTURE_PID" 2>/dev/null
  qel_sound_stop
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
  sink)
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

    qel_sound_start "$work" || { fail "no sound server"; exit 1; }
    capture_seconds=$(( stream_ms / 1000 + 4 ))
    qel_sound_capture_start "$work/capture.raw" $capture_seconds
    sleep 0.5
    started=$(date +%s%N)
    (cd "$work" && timeout "$run_limit" "$bin/$program" small.bin 2 20 > "$work/stdout.bin")
    status=$?
    elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
    qel_sound_capture_wait
    (( status == 0 )) || fail "exit status $status"
    cmp -s "$work/stdout.bin" <(banner "$mode") || { fail "printed more than the banner"; od -c "$work/stdout.bin" | head -5; }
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
  tsx)
    make_file "$work/small.bin" 200
    # make_tsx OUT FILE [CUT]: the image of a CSAVE of FILE, named small.:
    # a header block (long pilot) and a data block (short pilot) at 1200
    # baud, 1 s pauses; CUT bytes left off the end. Prints the signal's
    # samples at 48000 Hz, the T-states added up.
    make_tsx() {
      python3 - "$@" <<'PY'
import struct, sys
out, path = sys.argv[1], sys.argv[2]
cut = int(sys.argv[3]) if len(sys.argv) > 3 else 0
data = open(path, 'rb').read() + bytes(7)
header = bytes([0xD3] * 10) + b'small.'
image = b'ZXTape!\x1a' + bytes([1, 21])
tstates = 0
for pilot, block in ((30720, header), (7680, data)):
    image += bytes([0x4B]) + struct.pack('<IHHHHHBB', 12 + len(block), 1000, 729, pilot, 1458, 729,
                                        0x24, 0x54) + block
    tstates += pilot * 729 + len(block) * 11 * 2916 + 1000 * 3500
open(out, 'wb').write(image[:len(image) - cut])
print(tstates * 48000 // 3500000)
PY
    }
    samples=$(make_tsx "$work/image.tsx" "$work/small.bin")
    for program in qelsave qelbsave qelcsave; do
      mode=$(mode_of $program)
      for rate in 1 2 9600; do
        what="$program image.tsx rate $rate"
        play_to_file $program "$work/image.tsx" $rate 20 || { fail "$what: status $?"; continue; }
        cmp -s "$work/stdout.bin" <(banner $mode) || fail "$what: printed more than the banner"
        [[ $(wc -c < "$work/out.raw") -eq $samples ]] ||
          fail "$what: $(wc -c < "$work/out.raw") samples, not the $samples of its T-states"
        if [[ -f $work/first.raw ]]; then
          cmp -s "$work/out.raw" "$work/first.raw" || fail "$what: not the recording of the others"
        else
          cp "$work/out.raw" "$work/first.raw"
        fi
      done
    done
    # The tones and bytes of the two blocks; the silences are each pause but
    # its first millisecond.
    python3 - "$work/small.bin" > "$work/expected.txt" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read() + bytes(7)
for ones, block in ((7680, bytes([0xD3] * 10) + b'small.'), (1920, data)):
    print('ones', ones)
    runs = []
    for b in block:
        if runs and runs[-1][0] == b: runs[-1][1] += 1
        else: runs.append([b, 1])
    for b, n in runs: print('byte %02X x%d' % (b, n))
    print('silence', 999 * 48)
PY
    "$tool" decode-image "$work/first.raw" $sample_rate > "$work/decoded.txt" || fail "image: undecodable"
    diff <(grep -v silence "$work/expected.txt") <(grep -v silence "$work/decoded.txt") > /dev/null ||
      { fail "image: wrong tones or bytes"; diff "$work/expected.txt" "$work/decoded.txt" | head -8; }
    # Silences within a sample of their length.
    paste <(grep silence "$work/expected.txt") <(grep silence "$work/decoded.txt") |
      awk '{ d = $2 - $4; if (d < -1 || d > 1 || NF != 4) bad = 1 } END { exit bad }' ||
      fail "image: silences differ"

    banner_of CSAVE
    # Cut within the data block: the header block plays, then the message.
    make_tsx "$work/cut.tsx" "$work/small.bin" 5 > /dev/null
    play_to_file qelcsave "$work/cut.tsx" || fail "cut image: status $?"
    cut_text='TSXイメージのブロック2(ID 4B)がファイルの終わりで切れています。その前までを再生します'
    cmp -s "$work/stdout.bin" <(printf '%s' "${BANNER}${cut_text}"$'\r\n') ||
      { fail "cut image: printed"; od -c "$work/stdout.bin" | head -6; }
    header_samples=$(( (30720 * 729 + 16 * 11 * 2916 + 1000 * 3500) * 48000 / 3500000 ))
    [[ $(wc -c < "$work/out.raw") -eq $header_samples ]] || fail "cut image: not the header block alone"
    # Another major version: the message and no play.
    printf 'ZXTape!\x1a\x02\x00\x20\xe8\x03' > "$work/v2.tsx"
    play_to_file qelcsave "$work/v2.tsx" || fail "version 2 image: status $?"
    cmp -s "$work/stdout.bin" <(printf '%s' "${BANNER}TSXイメージの版2.00には対応していません"$'\r\n') ||
      { fail "version 2 image: printed"; od -c "$work/stdout.bin" | head -6; }
    [[ ! -s $work/out.raw ]] || fail "version 2 image: played"
    ;;
  *) fail "unknown case $case" ;;
esac
(( failures == 0 )) || { echo "$failures failure(s)"; exit 1; }
echo PASS
