#!/bin/bash
# --check through the built Linux programs.
#
# Usage: check_cases.sh CASE BIN_DIR TAPE_TOOL CHECKER_BIN CHECKER_SYMBOLS
#   CASE  wav       the WAV at 48000 and 44100 Hz, in each program, and
#                   --invert: tests/msx/check_wav.py reads every part of
#                   it from the figures of tape/check_signal.h, the
#                   checker's file decoded to the assembled checker; the
#                   inverted one only as inverted; --volume sets the level
#         list      --list: the checker a binary to BLOAD, then the parts
#                   by name as test signal, ending where the WAV ends
#         refusals  FILE and the options --check has no use for, the WAV
#                   rates too low for 10000 bit/s, a volume out of range:
#                   the message, status 2, no WAV written
#         sink      played live into a PulseAudio null sink: the capture
#                   is the WAV's samples, and the reader reads it as well
set -uo pipefail
case_name=$1 bin=$(realpath "$2") tool=$(realpath "$3")
checker_bin=$(realpath "$4") checker_symbols=$(realpath "$5")
here=$(dirname "$(realpath "$0")")
source_dir=$(realpath "$here/../..")
work=$(mktemp -d "${TMPDIR:-/tmp}/qel-check.XXXXXX")
source "$here/program_env.sh"
trap qel_sound_cleanup EXIT

# The catalogue's texts in the C locale.
takes_no_text='--check は専用のテープを再生するので、%s は指定できません\n'
rate_too_low_text='--check にはサンプリングレート%uHz以上が必要です。--sample-rate を上げてください\n'
# The lowest rate at which 10000 bit/s cycles stay apart (synth/turbo_rate.h):
# a short cycle of 3 samples, a long one 2 longer.
lowest_rate=35358

# read_check IN [RATE] [--inverted]: the reader's lines in $work/read.txt.
read_check() {
  python3 "$here/../msx/check_wav.py" "$source_dir" "$tool" "$checker_bin" "$checker_symbols" "$@" \
    > "$work/read.txt" 2>&1
}

# wav PROGRAM OUT WORDS...: the check tape into $work/OUT; standard output
# and error in $work/stdout.txt and $work/stderr.txt.
wav() {
  local program=$1 out=$2
  shift 2
  rm -f "$work/$out"
  timeout "$run_limit" "$bin/$program" --check -o "$work/$out" "$@" \
    > "$work/stdout.txt" 2> "$work/stderr.txt"
}

case $case_name in
  wav)
    for program in qelcsave qelbsave qelsave; do
      for rate in 48000 44100; do
        wav "$program" check.wav --sample-rate "$rate" || fail "$program $rate: status $?"
        # shellcheck disable=SC2059 # the catalogue text is the format
        [[ $(cat "$work/stdout.txt") == "$(printf "$banner_text" "$(mode_of "$program")")" &&
           ! -s $work/stderr.txt ]] || fail "$program $rate: printed more than the banner"
        read_check "$work/check.wav" || { fail "$program $rate: the reader"; cat "$work/read.txt" >&2; }
      done
    done
    cat "$work/read.txt"
    # The three programs' tapes are one.
    wav qelcsave c.wav || fail "qelcsave: status $?"
    wav qelsave s.wav || fail "qelsave: status $?"
    cmp -s "$work/c.wav" "$work/s.wav" || fail "qelcsave's and qelsave's check tapes differ"
    wav qelbsave inverted.wav --invert || fail "--invert: status $?"
    read_check "$work/inverted.wav" --inverted || { fail "--invert: the reader"; cat "$work/read.txt" >&2; }
    # The honest half: the other way round, it is not the check tape.
    read_check "$work/inverted.wav" && fail "the inverted tape reads as the upright one"
    read_check "$work/c.wav" --inverted && fail "the upright tape reads as the inverted one"
    # --volume 25: the levels 128 +- 25.
    wav qelbsave loud.wav --volume 25 || fail "--volume: status $?"
    read_check "$work/loud.wav" || fail "--volume: the reader"
    read -r low high < <(python3 -c 'import sys, wave; w = wave.open(sys.argv[1], "rb")
d = w.readframes(w.getnframes()); print(min(d), max(d))' "$work/loud.wav")
    [[ $low -eq 103 && $high -eq 153 ]] || fail "--volume 25: levels $low to $high"
    ;;
  list)
    LANGUAGE=en "$bin/qelbsave" --check --list > "$work/list.txt" 2> "$work/stderr.txt" ||
      fail "--list: status $?"
    [[ -s $work/stderr.txt ]] && fail "--list: on standard error: $(cat "$work/stderr.txt")"
    wav qelbsave list.wav || fail "--wav: status $?"
    python3 - "$work/list.txt" "$work/list.wav" <<'EOF' || fail "--list: the rows"
import re, sys, wave
lines = open(sys.argv[1]).read().splitlines()
rows = [l for l in lines if re.match(r"\s+\d+\s", l)]
names = [re.search(r'"(.{6})"', r).group(1) for r in rows]
wanted = ["CHECK ", "POLAR ", "B1200 ", "B2400 ", "B3600 ", "T4000 ", "T5000 ", "T6000 ",
          "T7000 ", "T8000 ", "T9000 ", "T10000"]
assert names == wanted, names
assert " binary " in rows[0] and 'Type on the MSX: BLOAD"CAS:",R' in lines[lines.index(rows[0]) + 1]
for row in rows[1:]:
    assert " test " in row, row
    assert "Test signal: the checker on the MSX times it" in lines[lines.index(row) + 1], row
# The last part ends where the WAV does, to the second the list shows.
def seconds(text):
    minutes, rest = text.split(":")
    return int(minutes) * 60 + int(rest)
at, length = rows[-1].split()[-2:]
with wave.open(sys.argv[2], "rb") as w:
    tape = w.getnframes() / w.getframerate()
assert abs(seconds(at) + seconds(length) - tape) <= 2, (at, length, tape)
EOF
    ;;
  refusals)
    # Each row: what --check is refused for, as the message names it, then
    # the words after --check.
    while read -r named words; do
      read -ra args <<< "$words"
      rm -f "$work/out.wav"
      (cd "$work" && timeout "$run_limit" "$bin/qelbsave" --check -o out.wav "${args[@]}" \
        > stdout.txt 2> stderr.txt)
      status=$?
      [[ $status -eq 2 ]] || fail "$words: status $status, not 2"
      # shellcheck disable=SC2059
      [[ $(cat "$work/stderr.txt") == "$(printf -- "$takes_no_text" "$named")" ]] ||
        fail "$words: said $(cat "$work/stderr.txt")"
      [[ -e $work/out.wav ]] && fail "$words: a WAV was written"
    done <<'ROWS'
FILE game.bin
FILE -- game.bin
FILE -
--turbo --turbo
--turbo --turbo 8000
--rom --rom
--record --record out.cas
--extract --extract dir
ROWS
    (cd "$work" && "$bin/qelsave" --decode in.wav out.cas --check > stdout.txt 2> stderr.txt)
    status=$?
    # shellcheck disable=SC2059
    [[ $status -eq 2 && $(cat "$work/stderr.txt") == "$(printf -- "$takes_no_text" --decode)" ]] ||
      fail "--decode with --check: status $status, $(cat "$work/stderr.txt")"
    # Of the WAV rates, 32000 and below cannot carry 10000 bit/s.
    for rate in 32000 16000 8000; do
      wav qelbsave out.wav --sample-rate $rate
      status=$?
      # shellcheck disable=SC2059
      [[ $status -eq 2 && $(cat "$work/stderr.txt") == "$(printf -- "$rate_too_low_text" $lowest_rate)" &&
         ! -e $work/out.wav ]] || fail "--sample-rate $rate: status $status, $(cat "$work/stderr.txt")"
    done
    wav qelbsave out.wav --volume 31
    status=$?
    # shellcheck disable=SC2059
    [[ $status -eq 2 && $(cat "$work/stderr.txt") == "$(printf "$bad_volume_text")" ]] ||
      fail "--volume 31: status $status, $(cat "$work/stderr.txt")"
    ;;
  sink)
    wav qelbsave out.wav --sample-rate $sample_rate || fail "--wav: status $?"
    data_bytes=$(od -An -tu4 -j40 -N4 "$work/out.wav")
    tail -c +45 "$work/out.wav" | head -c $((data_bytes)) > "$work/out.raw"
    stream_seconds=$(( $(wc -c < "$work/out.raw") / sample_rate ))
    qel_sound_start "$work" || { fail "no sound server"; exit 1; }
    qel_sound_capture_start "$work/capture.raw" $(( stream_seconds + 4 ))
    sleep 0.5
    (cd "$work" && timeout "$run_limit" "$bin/qelbsave" --check > /dev/null) || fail "play: status $?"
    qel_sound_capture_wait
    start=$("$tool" find "$work/capture.raw" "$work/out.raw") || fail "the capture differs: $start"
    read_check "$work/capture.raw" $sample_rate || fail "the capture: the reader"
    cat "$work/read.txt"
    ;;
  *) echo "unknown case $case_name" >&2; exit 2 ;;
esac
[[ $failures -eq 0 ]] || exit 1
echo "ok: $case_name"
