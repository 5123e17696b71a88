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
#         inputs    through the file plugin, every mode: the same bytes from
#                   a pipe, a FIFO, standard input and "-" record exactly as
#                   from a regular file whose name gives the same name field
#         pipewire  the same through a private PipeWire and its PulseAudio
#                   server
#         ways-out  a missing file, a directory, an empty path, no sound
#                   device, a raw binary too large for BLOAD, a file named
#                   .cas or .tsx (any case) that holds no such image: the
#                   exact message and status 1 (2 for a bad rate)
#         cas       CAS images through the file plugin: a one-file image of
#                   each kind under every name sample for sample as the raw
#                   file under its own; a padded two-file image decoded
#         cas-sink  a two-file CAS image through the null sink, as sink does
#         tsx       a TSX image through ALSA's file plugin under each name:
#                   the same recording whatever the name and rate, decoded
#                   into the image's tones and bytes, exactly as long as its
#                   T-states; an image cut short (status 0, what comes before
#                   it plays) and one of another version (status 1) give
#                   their messages
#         list      --list: a raw binary under qelbsave and a two-file CAS
#                   image under qelsave: status 0, the rows on standard
#                   output (names, sizes, addresses, times worked out from
#                   the format, what to type), no banner, nothing on
#                   standard error, no sound device opened
#   TAPE_TOOL  the tests' tape_tool (decode, expect, find)
set -u
case=$1 bin=$(realpath "$2") tool=$(realpath "$3") program=${4:-}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d "${TMPDIR:-/tmp}/qel-program.XXXXXX")
source "$here/program_env.sh"
trap qel_sound_cleanup EXIT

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

# CAS images, built here from the format: the block mark; a file header
# block of type $1 (hex) and six-byte name $2; zeros that align what follows
# $1 bytes to a multiple of 8, as padded images have them.
cas_mark() { printf '\x1f\xa6\xde\xba\xcc\x13\x7d\x74'; }
cas_header() { cas_mark; local i; for i in {1..10}; do printf "\\x$1"; done; printf '%s' "$2"; }
cas_padding() { head -c $(( (8 - $1 % 8) % 8 )) /dev/zero; }
# The data block of a raw file $2 as mode $1 records it: a tokenized program
# and CSAVE's seven zeros; a binary after its addresses (0000 to size - 1,
# run from 0000); a text shorter than 256 bytes and its 0x1A fill.
cas_data() {
  local size
  size=$(wc -c < "$2")
  cas_mark
  case $1 in
    CSAVE) cat "$2"; head -c 7 /dev/zero ;;
    BSAVE) printf '\x00\x00'; word $(( size - 1 )); printf '\x00\x00'; cat "$2" ;;
    SAVE) cat "$2"; head -c $(( 256 - size )) /dev/zero | tr '\0' '\032' ;;
  esac
}
# Word $1, low byte first.
word() { printf "\\x$(printf %02x $(( $1 & 255 )))\\x$(printf %02x $(( $1 >> 8 )))"; }
type_byte() { case $1 in SAVE) echo ea ;; BSAVE) echo d0 ;; CSAVE) echo d3 ;; esac; }

# The pause before a later file's header, at sample_rate: the default 2 s.
pause_samples=$(( 2 * sample_rate ))

# A two-file image in $work/two.cas: the bundled tokenized program, then the
# binary $work/small.bin (40 bytes), with padding before every mark; what it
# must give at baud rate $1 in $work/expected.txt (the second file's
# recording after the pause).
make_two_file_image() {
  head -c 40 "$work/kib.bin" > "$work/small.bin"
  local program=$here/../../examples/hello.bas
  cas_header d3 hello. > "$work/two.cas"
  cas_data CSAVE "$program" >> "$work/two.cas"
  cas_padding "$(wc -c < "$work/two.cas")" >> "$work/two.cas"
  cas_header d0 small. >> "$work/two.cas"
  cas_data BSAVE "$work/small.bin" >> "$work/two.cas"
  { "$tool" expect 2 "$program" hello. "$1" $sample_rate
    echo "silence $pause_samples"
    "$tool" expect 1 "$work/small.bin" small. "$1" $sample_rate; } > "$work/expected.txt"
}

# Plays $work/$2 with program $1 at 2400 baud, volume 20: through the file
# plugin, where it must decode as $work/expected.txt, then through a null
# sink, whose capture must hold the same samples, in real time, after the
# banner alone and status 0.
play_through_sink() {
  local program=$1 file=$2 mode
  mode=$(mode_of "$program")
  play_to_file "$program" "$work/$file" 2 20 || fail "file plugin run: status $?"
  cp "$work/out.raw" "$work/stream.raw"
  "$tool" decode "$work/stream.raw" $sample_rate 2400 | diff "$work/expected.txt" - > /dev/null ||
    fail "the recording of $file is not the layout it must have"
  stream_ms=$(( $(wc -c < "$work/stream.raw") * 1000 / sample_rate ))

  capture_seconds=$(( stream_ms / 1000 + 4 ))
  if [[ $case == pipewire ]]; then
    qel_pipewire_start "$work" || { fail "no PipeWire"; exit 1; }
    qel_pipewire_capture_start "$work/capture.raw" $capture_seconds
  else
    qel_sound_start "$work" || { fail "no sound server"; exit 1; }
    qel_sound_capture_start "$work/capture.raw" $capture_seconds
  fi
  sleep 0.5
  started=$(date +%s%N)
  (cd "$work" && timeout "$run_limit" "$bin/$program" "$file" 2 20 > "$work/stdout.bin")
  status=$?
  no_cr "$work/stdout.bin"
  elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
  qel_sound_capture_wait
  (( status == 0 )) || fail "exit status $status"
  cmp -s "$work/stdout.bin" <(banner "$mode") || { fail "printed more than the banner"; od -c "$work/stdout.bin" | head -5; }
  if [[ $case == pipewire ]]; then
    # Its PulseAudio server pads an 8-bit stream with zero bytes.
    qel_pipewire_unpad "$work/capture.raw" "$(wc -c < "$work/stream.raw")" ||
      fail "the capture could not be read"
  fi
  start=$("$tool" find "$work/capture.raw" "$work/stream.raw") || fail "capture differs: $start"
  echo "played $stream_ms ms of recording in $elapsed_ms ms; it starts at sample $start"
  # Real time: not before the recording has been played; the drain looks
  # every 100 ms and the end must follow the last sample within half a second.
  (( elapsed_ms >= stream_ms - 50 )) || fail "ended after $elapsed_ms ms, before its $stream_ms ms"
  (( elapsed_ms <= stream_ms + 500 )) || fail "took $elapsed_ms ms for $stream_ms ms"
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
    make_files
    # A small file, played at 2400 baud: the shortest recording that still
    # carries data is about ten seconds long.
    head -c 40 "$work/kib.bin" > "$work/small.bin"
    "$tool" expect "$(mode_number "$(mode_of "$program")")" "$work/small.bin" "small." 2400 $sample_rate \
      > "$work/expected.txt"
    play_through_sink "$program" small.bin
    ;;
  cas)
    make_files
    # One file of each kind, raw and as an image holding what its raw mode
    # sends: every name plays the image as the raw file's own name plays it.
    printf '10 PRINT "HI"\r\n' > "$work/text.txt"
    head -c 40 "$work/kib.bin" > "$work/small.bin"
    cp "$here/../../examples/hello.bas" "$work/hello.bas"
    for raw in qelsave:text.txt qelbsave:small.bin qelcsave:hello.bas; do
      own=${raw%%:*} file=${raw#*:}
      mode=$(mode_of "$own")
      { cas_header "$(type_byte "$mode")" "${file:0:6}"; cas_data "$mode" "$work/$file"; } > "$work/one.cas"
      play_to_file "$own" "$work/$file" || { fail "$own $file: status $?"; continue; }
      mv "$work/out.raw" "$work/raw.raw"
      for program in qelsave qelbsave qelcsave; do
        what="$program one.cas of $file"
        play_to_file "$program" "$work/one.cas" || { fail "$what: status $?"; continue; }
        cmp -s "$work/stdout.bin" <(banner "$(mode_of $program)") || fail "$what: printed more than the banner"
        cmp -s "$work/out.raw" "$work/raw.raw" || fail "$what: not the samples of $own $file"
      done
      "$tool" expect "$(mode_number "$mode")" "$work/$file" "${file:0:6}" 1200 $sample_rate > "$work/expected.txt"
      "$tool" decode "$work/raw.raw" $sample_rate 1200 | diff "$work/expected.txt" - > /dev/null ||
        fail "$own $file: not the layout of $mode"
    done
    # Two files, padded: both recordings, the pause between them, no padding.
    make_two_file_image 1200
    play_to_file qelcsave "$work/two.cas" || fail "two.cas: status $?"
    "$tool" decode "$work/out.raw" $sample_rate 1200 > "$work/decoded.txt" || fail "two.cas: undecodable"
    diff "$work/expected.txt" "$work/decoded.txt" > /dev/null ||
      { fail "two.cas: wrong recording"; diff "$work/expected.txt" "$work/decoded.txt" | head -8; }
    # The same samples into a WAV file (after its 44-byte header).
    (cd "$work" && "$bin/qelcsave" --wav two.wav two.cas > /dev/null) || fail "two.cas --wav: status $?"
    cmp -s <(tail -c +45 "$work/two.wav" | head -c "$(wc -c < "$work/out.raw")") "$work/out.raw" ||
      fail "two.cas --wav: not the samples of the play"
    ;;
  cas-sink)
    make_files
    make_two_file_image 2400
    play_through_sink qelsave two.cas
    ;;
  inputs)
    # Longer than one read of 64 KiB, so that a lost or repeated chunk shows;
    # BSAVE at the most it can address, so its end address is FFFF. At 9600
    # baud to keep the renders small.
    rate=9600
    for program in qelsave qelbsave qelcsave; do
      size=70000
      [[ $program == qelbsave ]] && size=65536
      mkdir -p "$work/$program"
      cd "$work/$program" || exit 1
      make_file input.bin $size
      # The name fields that the other forms give: a shell's <(...) is
      # /dev/fd/N, and standard input has the MSX's blank name.
      cp input.bin "      "
      play_to_file $program "$work/$program/input.bin" $rate || fail "$program: regular: status $?"
      mv "$work/out.raw" "$work/regular.raw"
      play_to_file $program "$work/$program/      " $rate || fail "$program: blank: status $?"
      mv "$work/out.raw" "$work/blank.raw"
      cmp -s "$work/regular.raw" "$work/blank.raw" && fail "$program: the name field does not show"

      qel_alsa_file_default "$work" "$work/out.raw"
      run_form() {  # label, reference render, command...
        local label=$1 reference=$2
        shift 2
        rm -f "$work/out.raw"
        timeout "$run_limit" "$@" > "$work/stdout.bin" 2> "$work/stderr.txt" ||
          fail "$program $label: status $?"
        cmp -s "$work/stdout.bin" <(banner "$(mode_of $program)") || fail "$program $label: printed"
        [[ $reference == /dev/null ]] ||
          cmp -s "$work/out.raw" "$reference" || fail "$program $label: recording differs"
      }
      rm -f fifo; mkdir -p fifo; mkfifo fifo/input.bin
      (cat input.bin > fifo/input.bin &)
      run_form FIFO "$work/regular.raw" bash -c 'cd fifo && exec "$0" input.bin "$1"' "$bin/$program" $rate
      run_form "dash, a pipe" "$work/blank.raw" bash -c 'cat input.bin | "$0" - "$1"' "$bin/$program" $rate
      run_form "dash, a file" "$work/blank.raw" bash -c '"$0" - "$1" < input.bin' "$bin/$program" $rate
      # A shell's <(...): its /dev/fd path is known only inside the shell.
      run_form "<(...)" /dev/null bash -c 'echo "$2" > fd-path; exec "$0" "$2" "$1"' \
        "$bin/$program" $rate <(cat input.bin)
      fd_name=$(basename "$(cat fd-path)")
      cp input.bin "$fd_name"
      cp "$work/out.raw" "$work/fd.raw"
      play_to_file $program "$work/$program/$fd_name" $rate || fail "$program: $fd_name: status $?"
      cmp -s "$work/out.raw" "$work/fd.raw" || fail "$program <(...): recording differs"
      qel_alsa_file_default "$work" "$work/out.raw"
      unset ALSA_CONFIG_PATH
      cd "$work" || exit 1
      rm -rf "$work/$program" "$work"/*.raw
    done
    ;;
  ways-out)
    make_files
    mkdir "$work/folder"
    # The banner ($BANNER) alone on standard output, the message on standard
    # error.
    expect_output() {  # label, expected status, expected message, program and arguments
      local label=$1 expected_status=$2 expected=$3
      shift 3
      (cd "$work" && timeout "$run_limit" "$@" > "$work/stdout.bin" 2> "$work/stderr.txt")
      local status=$?
      (( status == expected_status )) || fail "$label: status $status, not $expected_status"
      cmp -s "$work/stdout.bin" <(printf '%s' "$BANNER") ||
        { fail "$label: printed"; od -c "$work/stdout.bin" | head -6; }
      cmp -s "$work/stderr.txt" <(printf '%s' "$expected") ||
        { fail "$label: the message on standard error"; od -c "$work/stderr.txt" | head -6; }
      no_cr "$work/stdout.bin" "$work/stderr.txt"
    }
    opened=$'指定のファイルを開けません。'
    printf -v too_large "$too_large_text"
    banner_of CSAVE
    expect_output "missing file" 1 "${opened}[nothing.bas]"$'\n(2):\n' \
      "$bin/qelcsave" nothing.bas
    expect_output "empty path" 1 "${opened}[]"$'\n(2):\n' "$bin/qelcsave" ""
    # A bad rate is reported before the file is looked at.
    expect_output "bad rate, missing file" 2 "転送速度の指定が異常です"$'\n' \
      "$bin/qelcsave" nothing.bas 3
    banner_of BSAVE
    expect_output "missing folder" 1 "${opened}[no/such.bin]"$'\n(2):\n' \
      "$bin/qelbsave" no/such.bin
    banner_of SAVE
    expect_output "directory" 1 "${opened}[folder]"$'\n(21):\n' "$bin/qelsave" folder
    # One byte more than BLOAD can address: refused before any sound.
    make_file "$work/big.bin" 65537
    banner_of BSAVE
    qel_alsa_file_default "$work" "$work/never.raw"
    expect_output "too large" 1 "${too_large}" \
      "$bin/qelbsave" big.bin
    # A read that fails (EIO: the first page of memory is never mapped):
    # nothing of what came before it plays.
    expect_output "read failure" 1 "${opened}[/proc/self/mem]"$'\n(5):\n' \
      "$bin/qelbsave" /proc/self/mem
    # Named as images, holding none: refused rather than played raw.
    printf '10 PRINT"HI"\r\n' > "$work/text.CAS"
    cp "$work/text.CAS" "$work/text.Tsx"
    printf -v not_cas "$not_cas_text"
    printf -v not_tsx "$not_tsx_text"
    banner_of SAVE
    expect_output "named .CAS, no image" 1 "${not_cas}" "$bin/qelsave" text.CAS
    expect_output "named .Tsx, no image" 1 "${not_tsx}" "$bin/qelsave" text.Tsx
    unset ALSA_CONFIG_PATH
    [[ -e $work/never.raw ]] && fail "too large, read failure or no image: the device was opened"
    # No sound server and no ALSA device: ALSA's own text for the last rate tried.
    qel_alsa_no_device "$work"
    banner_of CSAVE
    expect_output "no device" 1 "サウンドデバイスを開けません.No such file or directory"$'\n' \
      "$bin/qelcsave" kib.bin
    ;;
  list)
    make_files
    # list_of PROGRAM FILE [WORDS]: the list into $work/list.txt (line ends
    # dropped), through the file plugin, which must stay untouched.
    list_of() {
      local program=$1
      shift
      qel_alsa_file_default "$work" "$work/never.raw"
      (cd "$work" && timeout "$run_limit" "$bin/$program" --list "$@" > stdout.bin 2> stderr.bin)
      local status=$?
      unset ALSA_CONFIG_PATH
      (( status == 0 )) || fail "$program --list $*: status $status"
      [[ -s $work/stderr.bin ]] && fail "$program --list $*: wrote on standard error"
      [[ -e $work/never.raw ]] && fail "$program --list $*: the sound device was opened"
      tr -d '\r' < "$work/stdout.bin" > "$work/list.txt"
    }
    # line_has N TEXT: line N of the list holds TEXT.
    line_has() {
      [[ $(sed -n "$1p" "$work/list.txt") == *"$2"* ]] ||
        { fail "line $1 is not ...$2...:"; cat "$work/list.txt"; }
    }
    # 3000 bytes from 0000 to 0BB7, run from 0000. 6.667 s of long tone, 16
    # header bytes, 0.833 s of gap and 1.667 s of tone, then 3006 bytes of
    # 11 bits: 36.9 s at 1200 baud; at 2400 the tones and the gap keep their
    # length and the bytes take half: 23.1 s.
    list_of qelbsave kib.bin
    (( $(wc -l < "$work/list.txt") == 3 )) || { fail "qelbsave: not 3 lines"; cat "$work/list.txt"; }
    banner_of BSAVE
    grep -qF "${BANNER%$'\n'}" "$work/stdout.bin" && fail "qelbsave --list: the banner"
    line_has 2 '  1  "kib.bi"  '
    line_has 2 '    3000  &H0000  &H0BB7  &H0000    0:00    0:36'
    [[ $(sed -n 3p "$work/list.txt") == '     '*': BLOAD"CAS:",R' ]] || fail "qelbsave: typing line"
    list_of qelbsave kib.bin 2
    line_has 2 '    3000  &H0000  &H0BB7  &H0000    0:00    0:23'
    # The image's own names and kinds under any program's name: hello.bas
    # (28 bytes and 7 zeros, 9.6 s), then after the 2 s pause small. (40
    # bytes from 0000 to 0027 and its 6 address bytes, 11.7 s).
    make_two_file_image 1200
    list_of qelsave two.cas
    (( $(wc -l < "$work/list.txt") == 5 )) || { fail "two.cas: not 5 lines"; cat "$work/list.txt"; }
    line_has 2 '  1  "hello."  BASIC          35                            0:00    0:09'
    [[ $(sed -n 3p "$work/list.txt") == '     '*': CLOAD'* ]] || fail "two.cas: the first typing line"
    line_has 4 '  2  "small."  '
    line_has 4 '      40  &H0000  &H0027  &H0000    0:09    0:11'
    [[ $(sed -n 5p "$work/list.txt") == '     '*': BLOAD"CAS:",R' ]] || fail "two.cas: the second typing line"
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
    cmp -s "$work/stdout.bin" <(printf '%s' "${BANNER}") ||
      { fail "cut image: printed"; od -c "$work/stdout.bin" | head -6; }
    cmp -s "$work/stderr.txt" <(printf '%s' "${cut_text}"$'\n') ||
      { fail "cut image: the message"; od -c "$work/stderr.txt" | head -6; }
    header_samples=$(( (30720 * 729 + 16 * 11 * 2916 + 1000 * 3500) * 48000 / 3500000 ))
    [[ $(wc -c < "$work/out.raw") -eq $header_samples ]] || fail "cut image: not the header block alone"
    # Another major version: the message and no play.
    printf 'ZXTape!\x1a\x02\x00\x20\xe8\x03' > "$work/v2.tsx"
    play_to_file qelcsave "$work/v2.tsx"
    status=$?
    (( status == 1 )) || fail "version 2 image: status $status, not 1"
    cmp -s "$work/stdout.bin" <(printf '%s' "${BANNER}") ||
      { fail "version 2 image: printed"; od -c "$work/stdout.bin" | head -6; }
    cmp -s "$work/stderr.txt" <(printf '%s' "TSXイメージの版2.00には対応していません"$'\n') ||
      { fail "version 2 image: the message"; od -c "$work/stderr.txt" | head -6; }
    [[ ! -s $work/out.raw ]] || fail "version 2 image: played"
    ;;
  *) fail "unknown case $case" ;;
esac
(( failures == 0 )) || { echo "$failures failure(s)"; exit 1; }
echo PASS
