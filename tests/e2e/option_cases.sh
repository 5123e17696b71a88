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
set -u
case=$1 bin=$(realpath "$2") tool=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d "${TMPDIR:-/tmp}/qel-options.XXXXXX")
source "$here/program_env.sh"
trap 'rm -rf "$work"' EXIT

# shellcheck disable=SC2059 # the catalogue text is the format
banner() { printf "$banner_text" "$1"; }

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
  *) fail "unknown case $case" ;;
esac
(( failures == 0 )) || { echo "$failures failure(s)"; exit 1; }
echo PASS
