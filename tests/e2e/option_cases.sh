#!/bin/bash
# Runs the built Linux programs with options, through ALSA's file plugin
# (exact, unpaced), and checks what they play and print.
#
# Usage: option_cases.sh CASE BIN_DIR TAPE_TOOL
#   CASE  invert     every mode at 1200 and 2400 baud: with --invert every
#                    sample is 256 minus the one played without it, and the
#                    plain recording is the layout its mode must give
#         dash-file  a file whose name begins with '-', after "--" and as
#                    ./-x: played as any other, under its own name on tape
#         wav        every mode: --wav writes a PCM WAV file whose header
#                    fields and length are right and whose samples are the
#                    play's, bit for bit; "-o -" the same bytes on standard
#                    output with the texts on standard error; 44100 Hz with
#                    --sample-rate decodes to the mode's layout
#         text-lines qelsave --wav of a text whose lines end in LF alone,
#                    one line and forty (across two blocks), decoded: the
#                    recording of the same text with CR LF, and the same
#                    WAV file as that text's, byte for byte
#         play-example tools/play-example.sh with options and settings:
#                    built into a folder of the test's own, -o and
#                    --sample-rate before the file and rate and volume after
#                    it, as the program takes them: the WAV file decodes to
#                    the bundled program at 2400 baud, volume 20
#         device     --device NAME plays into that ALSA PCM (a file plugin
#                    of a test configuration, the default going nowhere) the
#                    samples the default gives; an unknown name gives ALSA's
#                    reason and status 1; --list-devices lists the PCM with
#                    its description and ends with status 0
#         wav-fail   a full file system and a read-only one (small tmpfs
#                    mounts in a mount namespace of the test's own): the
#                    message, status 1, and no file left
#         wav-safety the input named as the WAV file, however written (the
#                    same path, another spelling, a link, a hard link,
#                    standard input or output): refused, the input unchanged;
#                    "-o -" into a closed pipe and into an always-full device
#                    (a node of the test's own, never /dev/full itself): the
#                    write message and the run's failure status, not a
#                    signal; that device and a link to it named by -o: the
#                    message, and both left; -o /dev/null: played, kept
#         languages  the texts' language from the locale variables alone
#                    (env -i, none of the locales installed): Japanese for
#                    ja_*, C, POSIX or nothing set, English for any other;
#                    the banner and --help on standard output, the usage on
#                    standard error, LF alone
#         start      --start N via --wav: a three-file CAS from its second
#                    file and a TSX image from its third block give the
#                    whole export's samples from that file's long tone (the
#                    block's pilot) on, the pause before it left out; a
#                    number past the end, 0 and a word that is no number:
#                    refused with the command line's status, no file made
set -u
case=$1 bin=$(realpath "$2") tool=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d "${TMPDIR:-/tmp}/qel-options.XXXXXX")
source "$here/program_env.sh"
trap 'rm -rf "$work"' EXIT

# shellcheck disable=SC2059 # the catalogue text is the format
banner() { printf "$banner_text" "$1"; }

# Checks a run's two streams: file $3 (standard output) exactly the banner of
# mode $2, file $4 (standard error) exactly the format $5 with the arguments
# after it; no carriage return in either. Label first.
check_streams() {
  local label=$1 mode=$2 out=$3 err=$4
  shift 4
  cmp -s "$out" <(banner "$mode") || { fail "$label: printed"; od -c "$out" | head -6; }
  # shellcheck disable=SC2059
  cmp -s "$err" <(printf "$@") || { fail "$label: the message on standard error"; od -c "$err" | head -6; }
  no_cr "$out" "$err"
}

# Whether raw file $2 is raw file $1 mirrored about the centre line, sample
# for sample; says where the first difference is.
mirrored() {
  python3 - "$1" "$2" <<'EOF'
import sys
normal = open(sys.argv[1], 'rb').read()
inverted = open(sys.argv[2], 'rb').read()
if len(normal) != len(inverted):
    sys.exit(f'{len(inverted)} samples inverted, {len(normal)} plain')
for i, (n, v) in enumerate(zip(normal, inverted)):
    if v != 256 - n:
        sys.exit(f'sample {i}: {v}, not 256 - {n}')
if normal.count(0x80) == 0 or len(set(normal)) < 3:
    sys.exit('the recording has no silence or no swing')
EOF
}

# Checks the header of WAV file $1 (PCM, mono, 8 bits, rate $2, sizes that
# match the file) and writes its samples to standard output.
wav_samples() {
  python3 - "$1" "$2" <<'EOF'
import struct, sys
wav = open(sys.argv[1], 'rb').read()
riff, size, wave, fmt, fmt_size, tag, channels, rate, per_second, align, bits, data, length = \
    struct.unpack('<4sI4s4sIHHIIHH4sI', wav[:44])
pad = length & 1
checks = [riff == b'RIFF', size == len(wav) - 8, wave == b'WAVE', fmt == b'fmt ', fmt_size == 16,
          tag == 1, channels == 1, rate == int(sys.argv[2]), per_second == rate, align == 1,
          bits == 8, data == b'data', len(wav) == 44 + length + pad]
if not all(checks):
    sys.exit(f'bad header: {checks}')
sys.stdout.buffer.write(wav[44:44 + length])
EOF
}

# Runs program $1 in $work with the words after it, into raw file
# $work/out.raw through the file plugin; what it prints into $work/stdout.bin.
play_words() {
  local program=$1
  shift
  qel_alsa_file_default "$work" "$work/out.raw"
  rm -f "$work/out.raw"
  (cd "$work" && timeout "$run_limit" "$bin/$program" "$@" > stdout.bin)
  local status=$?
  unset ALSA_CONFIG_PATH
  return $status
}

case $case in
  invert)
    make_file "$work/kib.bin" 300
    for program in qelsave qelbsave qelcsave; do
      mode=$(mode_of $program)
      for rate in 1200 2400; do
        what="$program rate $rate"
        play_words $program kib.bin $rate 20 || fail "$what: status $?"
        mv "$work/out.raw" "$work/plain.raw"
        "$tool" expect "$(mode_number $mode)" "$work/kib.bin" kib.bi $rate $sample_rate > "$work/expected.txt"
        "$tool" decode "$work/plain.raw" $sample_rate $rate | diff -q "$work/expected.txt" - > /dev/null ||
          fail "$what: the plain recording is not the layout of $mode"
        play_words $program --invert kib.bin $rate 20 || fail "$what --invert: status $?"
        cmp -s "$work/stdout.bin" <(banner $mode) || fail "$what --invert: printed more than the banner"
        mirrored "$work/plain.raw" "$work/out.raw" || fail "$what: --invert is not the mirror image"
      done
    done
    ;;
  dash-file)
    make_file "$work/-x" 40
    "$tool" expect 2 "$work/-x" "-x    " 1200 $sample_rate > "$work/expected.txt"
    for words in "-- -x" "./-x"; do
      # shellcheck disable=SC2086 # the words are split on purpose
      play_words qelcsave $words || fail "$words: status $?"
      cmp -s "$work/stdout.bin" <(banner CSAVE) || fail "$words: printed more than the banner"
      "$tool" decode "$work/out.raw" $sample_rate 1200 | diff -q "$work/expected.txt" - > /dev/null ||
        fail "$words: not the recording of -x"
    done
    ;;
  wav)
    make_file "$work/kib.bin" 300
    for program in qelsave qelbsave qelcsave; do
      mode=$(mode_of $program)
      play_words $program kib.bin 2400 || fail "$program: play: status $?"
      mv "$work/out.raw" "$work/played.raw"
      play_words $program --wav out.wav kib.bin 2400 || fail "$program --wav: status $?"
      cmp -s "$work/stdout.bin" <(banner $mode) || fail "$program --wav: printed more than the banner"
      [[ -e $work/out.raw ]] && fail "$program --wav: the sound device was opened"
      wav_samples "$work/out.wav" 48000 > "$work/wav.raw" || fail "$program --wav: header"
      cmp -s "$work/wav.raw" "$work/played.raw" || fail "$program --wav: samples differ from the play"
      (cd "$work" && "$bin/$program" -o - kib.bin 2400 > stdout.wav 2> stderr.bin) ||
        fail "$program -o -: status $?"
      cmp -s "$work/stdout.wav" "$work/out.wav" || fail "$program -o -: not the same file"
      cmp -s "$work/stderr.bin" <(banner $mode) || fail "$program -o -: the banner not on standard error"
      (cd "$work" && "$bin/$program" --sample-rate 44100 --wav out44.wav kib.bin 2400 > /dev/null) ||
        fail "$program 44100: status $?"
      wav_samples "$work/out44.wav" 44100 > "$work/wav44.raw" || fail "$program 44100: header"
      "$tool" expect "$(mode_number $mode)" "$work/kib.bin" kib.bi 2400 44100 > "$work/expected.txt"
      "$tool" decode "$work/wav44.raw" 44100 2400 | diff -q "$work/expected.txt" - > /dev/null ||
        fail "$program 44100: not the layout of $mode"
    done
    ;;
  text-lines)
    # The text as a Linux editor writes it, and as the MSX must get it.
    mkdir "$work/lf" "$work/crlf"
    printf '10 PRINT"HELLO"\n20 GOTO 10\n' > "$work/lf/hello.txt"
    printf '10 PRINT"HELLO"\r\n20 GOTO 10\r\n' > "$work/crlf/hello.txt"
    # 40 lines of 10 bytes and their LF: 440 bytes with CR LF, two blocks.
    for n in $(seq 10 10 400); do printf '%04d REM X\n' "$n"; done > "$work/lf/lines.txt"
    for n in $(seq 10 10 400); do printf '%04d REM X\r\n' "$n"; done > "$work/crlf/lines.txt"
    for text in hello.txt lines.txt; do
      for ends in lf crlf; do
        (cd "$work/$ends" && "$bin/qelsave" -o out.wav "$text" > stdout.bin) ||
          fail "$ends/$text: status $?"
        cmp -s "$work/$ends/stdout.bin" <(banner SAVE) || fail "$ends/$text: printed more than the banner"
      done
      wav_samples "$work/lf/out.wav" 48000 > "$work/lf.raw" || fail "lf/$text: header"
      "$tool" expect 0 "$work/crlf/$text" "${text:0:6}" 1200 48000 > "$work/expected.txt"
      "$tool" decode "$work/lf.raw" 48000 1200 > "$work/decoded.txt" || fail "lf/$text: undecodable"
      diff -q "$work/expected.txt" "$work/decoded.txt" > /dev/null ||
        { fail "lf/$text: not the recording of its CR LF text"; diff "$work/expected.txt" "$work/decoded.txt" | head -8; }
      cmp -s "$work/lf/out.wav" "$work/crlf/out.wav" || fail "$text: the LF text's WAV is not the CR LF text's"
    done
    ;;
  play-example)
    root=$here/../..
    QEL_BUILD_DIR=$work/build "$root/tools/play-example.sh" -o "$work/hello.wav" --sample-rate 44100 2 20 \
      > "$work/script.txt" 2>&1 || { fail "status $?"; tail -20 "$work/script.txt"; }
    wav_samples "$work/hello.wav" 44100 > "$work/hello.raw" || fail "header"
    "$tool" expect 2 "$root/examples/hello.bas" hello. 2400 44100 > "$work/expected.txt"
    "$tool" decode "$work/hello.raw" 44100 2400 | diff -q "$work/expected.txt" - > /dev/null ||
      fail "not the recording of examples/hello.bas at 2400 baud"
    [[ $(od -An -tu1 -v "$work/hello.raw" | tr -s ' ' '\n' | sort -n | tail -1) == 148 ]] ||
      fail "the swing is not volume 20's"
    ;;
  device)
    make_file "$work/kib.bin" 300
    play_words qelcsave kib.bin 2400 || fail "play: status $?"
    mv "$work/out.raw" "$work/default.raw"
    cat > "$work/devices.conf" <<EOF
pcm.!default { type null }
pcm.qeltape {
  type file slave.pcm { type null } file "$work/chosen.raw" format "raw"
  hint { show on description "qel test tape" }
}
EOF
    export ALSA_CONFIG_PATH=$work/devices.conf
    (cd "$work" && "$bin/qelcsave" --device qeltape kib.bin 2400 > stdout.bin) || fail "--device: status $?"
    cmp -s "$work/stdout.bin" <(banner CSAVE) || fail "--device: printed more than the banner"
    cmp -s "$work/chosen.raw" "$work/default.raw" || fail "--device: not the recording, or not there"
    (cd "$work" && "$bin/qelcsave" --device nosuch kib.bin > stdout.bin 2> stderr.bin)
    status=$?
    (( status == 1 )) || fail "unknown: status $status, not 1"
    check_streams unknown CSAVE "$work/stdout.bin" "$work/stderr.bin" "$device_open_text" \
      "No such file or directory"
    # The list is what was asked for: on standard output.
    printf -v expected "$banner_text%s" CSAVE $'選べるサウンドデバイス:\n  qeltape  qel test tape\n'
    (cd "$work" && "$bin/qelcsave" --list-devices > stdout.bin 2> stderr.bin) || fail "--list-devices: status $?"
    cmp -s "$work/stdout.bin" <(printf '%s' "$expected") || { fail "--list-devices: printed"; cat "$work/stdout.bin"; }
    [[ -s $work/stderr.bin ]] && fail "--list-devices: wrote to standard error"
    no_cr "$work/stdout.bin"
    unset ALSA_CONFIG_PATH
    ;;
  wav-fail)
    make_file "$work/kib.bin" 3000
    mkdir "$work/full" "$work/readonly"
    # 64 KiB cannot hold a recording of 3000 bytes (about 1.5 MB).
    unshare -m bash -c 'mount -t tmpfs -o size=64k tmpfs "$1/full" &&
      mount -t tmpfs -o ro tmpfs "$1/readonly" && cd "$1" || exit
      "$2" --wav full/out.wav kib.bin > full.txt 2> full-err.txt; echo $? > full-status.txt
      "$2" --wav readonly/out.wav kib.bin > readonly.txt 2> readonly-err.txt
      echo $? > readonly-status.txt
      ls -A full readonly > left.txt' _ "$work" "$bin/qelbsave" ||
      { echo "SKIP: no mount namespace here"; exit 0; }
    [[ $(cat "$work/full-status.txt") == 1 ]] || fail "full: status $(cat "$work/full-status.txt"), not 1"
    [[ $(cat "$work/readonly-status.txt") == 1 ]] ||
      fail "read-only: status $(cat "$work/readonly-status.txt"), not 1"
    check_streams full BSAVE "$work/full.txt" "$work/full-err.txt" "$wav_write_failed_text" full/out.wav 28
    check_streams read-only BSAVE "$work/readonly.txt" "$work/readonly-err.txt" "$wav_create_failed_text" \
      readonly/out.wav 30
    [[ $(cat "$work/left.txt") == $'full:\n\nreadonly:' ]] || { fail "files left"; cat "$work/left.txt"; }
    ;;
  wav-safety)
    # The run's status when it fails.
    run_failed=1
    wav_is_input_text='出力先が入力ファイルと同じです。[%s]\n'
    make_file "$work/kib.bin" 3000
    cp "$work/kib.bin" "$work/kept.bin"
    mkdir "$work/sub"
    ln -s kib.bin "$work/link.bin"
    ln "$work/kib.bin" "$work/hard.bin"
    # The words of each run, and the WAV path its message names.
    for run in "kib.bin|-o kib.bin kib.bin" "./kib.bin|-o ./kib.bin kib.bin" \
               "sub/../kib.bin|--wav=sub/../kib.bin kib.bin" "link.bin|-o link.bin kib.bin" \
               "hard.bin|-o hard.bin kib.bin" "kib.bin|-o kib.bin link.bin"; do
      named=${run%%|*} words=${run#*|}
      # shellcheck disable=SC2086 # the words are split on purpose
      (cd "$work" && timeout "$run_limit" "$bin/qelbsave" $words > stdout.bin 2> stderr.bin)
      status=$?
      [[ $status == "$run_failed" ]] || fail "$words: status $status"
      check_streams "$words" BSAVE "$work/stdout.bin" "$work/stderr.bin" "$wav_is_input_text" "$named"
      cmp -s "$work/kib.bin" "$work/kept.bin" || { fail "$words: the input changed"; cp "$work/kept.bin" "$work/kib.bin"; }
    done
    # shellcheck disable=SC2094 # the same file as input and output, on purpose
    (cd "$work" && timeout "$run_limit" "$bin/qelbsave" -o kib.bin - < kib.bin > stdout.bin 2> stderr.bin)
    check_streams "standard input" BSAVE "$work/stdout.bin" "$work/stderr.bin" "$wav_is_input_text" kib.bin
    # shellcheck disable=SC2094
    (cd "$work" && timeout "$run_limit" "$bin/qelbsave" -o - kib.bin >> kib.bin 2> stderr.bin)
    printf -v expected "$banner_text$wav_is_input_text" BSAVE -
    cmp -s "$work/stderr.bin" <(printf '%s' "$expected") || { fail "standard output: printed"; cat "$work/stderr.bin"; }
    cmp -s "$work/kib.bin" "$work/kept.bin" ||
      { fail "standard input or output: the input changed"; cp "$work/kept.bin" "$work/kib.bin"; }

    # A pipe whose reader has gone: the recording (about 1.5 MB) is far more
    # than the pipe holds.
    (cd "$work" && { timeout "$run_limit" "$bin/qelbsave" -o - kib.bin 2> stderr.bin; echo $? > status.txt; } | true)
    [[ $(cat "$work/status.txt") == "$run_failed" ]] || fail "closed pipe: status $(cat "$work/status.txt")"
    printf -v expected "$banner_text$wav_write_failed_text" BSAVE - 32
    cmp -s "$work/stderr.bin" <(printf '%s' "$expected") || { fail "closed pipe: printed"; cat "$work/stderr.bin"; }

    if mknod "$work/full" c 1 7 2> /dev/null; then
      ln -s full "$work/full-link"
      (cd "$work" && timeout "$run_limit" "$bin/qelbsave" -o - kib.bin > full 2> stderr.bin)
      status=$?
      [[ $status == "$run_failed" ]] || fail "-o - into a full device: status $status"
      printf -v expected "$banner_text$wav_write_failed_text" BSAVE - 28
      cmp -s "$work/stderr.bin" <(printf '%s' "$expected") || { fail "-o - into a full device: printed"; cat "$work/stderr.bin"; }
      for named in full full-link; do
        (cd "$work" && timeout "$run_limit" "$bin/qelbsave" -o $named kib.bin > stdout.bin 2> stderr.bin)
        status=$?
        [[ $status == "$run_failed" ]] || fail "-o $named: status $status"
        check_streams "-o $named" BSAVE "$work/stdout.bin" "$work/stderr.bin" "$wav_write_failed_text" $named 28
        [[ -c $work/full ]] || { fail "-o $named: the device node is gone"; mknod "$work/full" c 1 7; }
      done
      [[ -L $work/full-link ]] || fail "-o full-link: the link is gone"
    else
      echo "SKIP: no device node may be made here; the full device rows"
    fi

    (cd "$work" && timeout "$run_limit" "$bin/qelbsave" -o /dev/null kib.bin > stdout.bin) || fail "/dev/null: status $?"
    cmp -s "$work/stdout.bin" <(banner BSAVE) || fail "/dev/null: printed more than the banner"
    [[ -c /dev/null ]] || fail "/dev/null is no longer a device"
    ;;
  languages)
    english_banner=$'QELCSAVE: plays a file to an MSX as its cassette tape signal\n'
    english_usage=$'Usage: qelcsave [OPTIONS] FILE [RATE [VOLUME]]\n'
    english_usage+=$'RATE: 1 (1200 baud), 2 (2400 baud) or 150...9600 (1200)  VOLUME: 0...30 (10)\n'
    english_usage+=$'Try --help for the options and more\n'
    printf -v japanese_banner "$banner_text" CSAVE
    printf -v japanese_usage "$usage_text" qelcsave
    # Each row: the variables, then the language they give.
    rows=(
      "|ja"                                     # nothing set: as the program always spoke
      "LANG=C|ja"
      "LANG=C.UTF-8|ja"
      "LANG=POSIX|ja"
      "LANG=ja_JP.UTF-8|ja"
      "LANG=en_US.UTF-8|en"
      "LANG=de_DE.UTF-8|en"                     # any other language
      "LANGUAGE=en LANG=ja_JP.UTF-8|en"         # LANGUAGE first
      "LANGUAGE=en_GB:ja|en"                    # a list: its first element
      "LANGUAGE= LC_ALL=ja_JP.UTF-8 LANG=en_US.UTF-8|ja"  # empty: passed over
      "LC_ALL=C LANG=en_US.UTF-8|ja"            # LC_ALL over LANG
      "LC_MESSAGES=en_US.UTF-8 LANG=ja_JP.UTF-8|en"
    )
    for row in "${rows[@]}"; do
      variables=${row%|*} language=${row##*|}
      banner_bytes=$japanese_banner usage_bytes=$japanese_usage
      [[ $language == en ]] && banner_bytes=$english_banner usage_bytes=$english_usage
      # shellcheck disable=SC2086 # the variables are split on purpose
      env -i $variables "$bin/qelcsave" > "$work/stdout.bin" 2> "$work/stderr.bin"
      status=$?
      (( status == 2 )) || fail "[$variables]: status $status, not 2"
      cmp -s "$work/stdout.bin" <(printf '%s' "$banner_bytes") ||
        { fail "[$variables]: not the $language banner"; od -c "$work/stdout.bin" | head -4; }
      cmp -s "$work/stderr.bin" <(printf '%s' "$usage_bytes") ||
        { fail "[$variables]: not the $language usage"; od -c "$work/stderr.bin" | head -4; }
      no_cr "$work/stdout.bin" "$work/stderr.bin"
    done
    # What was asked for, in English, on standard output alone.
    env -i LANG=en_US.UTF-8 "$bin/qelcsave" --help > "$work/stdout.bin" 2> "$work/stderr.bin" ||
      fail "--help: status $?"
    [[ $(head -c ${#english_banner} "$work/stdout.bin") == "${english_banner%$'\n'}" ]] ||
      fail "--help: not the English banner"
    grep -qx '  -h, --help            show this help' "$work/stdout.bin" || fail "--help: not the English help"
    [[ -s $work/stderr.bin ]] && fail "--help: wrote to standard error"
    version=$(env -i LANG=en_US.UTF-8 "$bin/qelcsave" -V 2> "$work/stderr.bin") || fail "-V: status $?"
    [[ $version == "QELCSAVE version "[0-9]* ]] || fail "-V: printed [$version]"
    [[ $version == *$'\r'* ]] && fail "-V: a carriage return in [$version]"
    [[ -s $work/stderr.bin ]] && fail "-V: wrote to standard error"
    no_cr "$work/stdout.bin"
    ;;
  start)
    # Three CSAVE files (header block, then the program and its seven zeros)
    # named one.. two.. three.; the second is what --start 2 plays first.
    python3 "$here/three_programs.py" "$work/three.cas"
    # Two CSAVE files as TSX blocks: header, data, header, data at 1200
    # baud, each block followed by a pause of 1 s.
    python3 - "$work/four.tsx" <<'PY'
import struct, sys
image = b'ZXTape!\x1a' + bytes([1, 21])
program = bytes([0x07, 0x80, 0x0A, 0x00, 0x81, 0x00, 0x00, 0x00]) + bytes(7)
for pilot, block in ((30720, bytes([0xD3] * 10) + b'first.'), (7680, program),
                     (30720, bytes([0xD3] * 10) + b'secnd.'), (7680, program)):
    image += bytes([0x4B]) + struct.pack('<IHHHHHBB', 12 + len(block), 1000, 729, pilot, 1458, 729,
                                        0x24, 0x54) + block
open(sys.argv[1], 'wb').write(image)
PY
    # Whether raw $2 is the tail of raw $1, and the rest of $1 ends in
    # silence (the pause) while $2 begins with sound: the cut is where the
    # long tone starts, to the sample. Writes the rest to $3.
    tail_at_tone() {
      python3 - "$@" <<'PY'
import sys
whole, tail = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read()
if not 0 < len(tail) < len(whole) or whole[len(whole) - len(tail):] != tail:
    sys.exit(f'{len(tail)} samples, not the tail of the {len(whole)} of the whole tape')
head = whole[:len(whole) - len(tail)]
if head[-1] != 0x80 or tail[0] == 0x80:
    sys.exit('the cut is not where the silence gives way to the tone')
open(sys.argv[3], 'wb').write(head)
PY
    }
    # $1 the image, $2 N, $3 how to decode ("decode X 1200" or "decode-image X").
    check_start() {
      local image=$1 number=$2 what="$1 --start $2"
      (cd "$work" && "$bin/qelcsave" -o whole.wav "$image" > /dev/null) || fail "$what: whole: status $?"
      (cd "$work" && "$bin/qelcsave" --start "$number" -o start.wav "$image" > stdout.bin) ||
        fail "$what: status $?"
      cmp -s "$work/stdout.bin" <(banner CSAVE) || fail "$what: printed more than the banner"
      wav_samples "$work/whole.wav" 48000 > "$work/whole.raw" || fail "$what: whole: header"
      wav_samples "$work/start.wav" 48000 > "$work/start.raw" || fail "$what: header"
      tail_at_tone "$work/whole.raw" "$work/start.raw" "$work/head.raw" || { fail "$what: not the tail"; return; }
    }
    check_start three.cas 2
    # The head is the first file and the pause; the tail begins with the
    # second file's long tone and header.
    "$tool" decode "$work/head.raw" 48000 1200 > "$work/head.txt"
    tail -1 "$work/head.txt" | grep -qx "silence 9[0-9][0-9][0-9][0-9]" ||
      fail "three.cas --start 2: the head does not end in the 2 s pause: $(tail -1 "$work/head.txt")"
    grep -c "^byte D3 x10" "$work/head.txt" | grep -qx 1 || fail "three.cas --start 2: the head is not one file"
    "$tool" decode "$work/start.raw" 48000 1200 | head -3 | tr '\n' ' ' |
      grep -qx "ones 80[0-9][0-9] byte D3 x10 byte 74 x1 " || fail "three.cas --start 2: not the second file's lead-in"
    check_start four.tsx 3
    # The head is blocks 1 and 2 and the pause after them, as in the whole
    # tape, where block 3's pilot and header follow.
    "$tool" decode-image "$work/whole.raw" 48000 > "$work/whole.txt"
    "$tool" decode-image "$work/head.raw" 48000 > "$work/head.txt"
    cmp -s <(head -16 "$work/head.txt") <(head -16 "$work/whole.txt") && [[ $(wc -l < "$work/head.txt") == 17 ]] ||
      fail "four.tsx --start 3: the head is not blocks 1 and 2"
    tail -1 "$work/head.txt" | grep -q "^silence 4[0-9][0-9][0-9][0-9]$" || fail "four.tsx --start 3: no pause before the cut"
    sed -n 18,20p "$work/whole.txt" | tr '\n' ' ' | grep -qx "ones 7680 byte D3 x10 byte 73 x1 " ||
      fail "four.tsx: the third block is not where the cut is"

    # Refusals: no WAV file made, status 2, the banner and the message on
    # standard error.
    for words in "4 three.cas" "5 four.tsx" "0 three.cas" "x three.cas"; do
      set -- $words
      rm -f "$work/refused.wav"
      (cd "$work" && "$bin/qelcsave" --start "$1" -o refused.wav "$2" > stdout.bin 2> stderr.bin)
      status=$?
      [[ $status == 2 ]] || fail "--start $1 $2: status $status"
      [[ -e $work/refused.wav ]] && fail "--start $1 $2: a WAV file was made"
      case $1 in
        4) expected="--start 4 のファイルがありません(ファイルは3個)"$'\n' ;;
        5) expected="--start 5 のブロックがありません(音の出る最後のブロックは4)"$'\n' ;;
        *) expected="オプションの指定が異常です。[--start $1]"$'\n' ;;
      esac
      cmp -s "$work/stdout.bin" <(banner CSAVE) || { fail "--start $1 $2: printed"; cat "$work/stdout.bin"; }
      cmp -s "$work/stderr.bin" <(printf '%s' "$expected") || { fail "--start $1 $2: the message"; cat "$work/stderr.bin"; }
    done
    ;;
  *) fail "unknown case $case" ;;
esac
(( failures == 0 )) || { echo "$failures failure(s)"; exit 1; }
echo PASS
