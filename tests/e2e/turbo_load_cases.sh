#!/usr/bin/env bash
# The turbo loader run in openMSX (tests/msx/turbo_load.tcl) on the tapes
# qelbsave --turbo makes, at the default speed on C-BIOS_MSX1: ROMs of 8, 16
# and 32 KiB that check themselves whole, a binary compared byte by byte in
# memory, a tape whose block 2 is spoilt and then played again, as the PC's
# left arrow plays it, one that stops in block 2, which the loader gives up
# on after 15 s, back in BASIC, and an inverted one (--invert). The first
# stage and where its BIOS-speed part ends come from the WAV (turbo_tape in
# tests/e2e/msx_env.sh), the damage from tests/msx/turbo_wav.py.
#   turbo_load_cases.sh BIN_DIR TAPE_TOOL PASMO  (QEL_TURBO_SPEED: another speed)
set -uo pipefail
bin=$1 tool=$2 pasmo=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/program_env.sh"
source "$here/msx_env.sh"

rate=48000
speed=${QEL_TURBO_SPEED:-6000}  # tape/turbo_format.h's DefaultTurboSpeed unless given
binary_at=0x8000    # below the first stage, which BLOAD puts at C000h
binary_size=0x1800
ret_opcode='\xC9'   # the binary returns to BASIC at once

# make_file NAME KIND: a test ROM (KIND = BASE:SIZE) or a disk BSAVE file of
# random bytes that starts with a RET (KIND = binary); $work/bytes its bytes
# as they must arrive in memory.
make_file() {
  if [[ $2 == binary ]]; then
    { printf '%b' "$ret_opcode"; head -c $((binary_size - 1)) /dev/urandom; } > "$work/bytes"
    python3 -c 'import sys; at, size = int(sys.argv[1], 0), int(sys.argv[2], 0)
end = at + size - 1
sys.stdout.buffer.write(bytes([0xFE]) + b"".join(v.to_bytes(2, "little") for v in (at, end, at)))' \
      $binary_at $binary_size > "$work/$1"
    cat "$work/bytes" >> "$work/$1"
  else
    make_rom "$work/$1" "${2%:*}" "${2#*:}" init
  fi
}

# load FILE CHANGE: the file's turbo tape loaded in openMSX, unless CHANGE
# is - changed: again_N (a stretch of block N inverted, then the block played
# again), cut_N (the tape ends in block N) or invert (played inverted); the
# result in $work/result.txt.
load() {
  local wav=$work/clean.wav
  turbo_tape "$work/$1" $rate $speed || return 1
  case $2 in
    invert)
      wav=$work/changed.wav
      timeout $run_limit "$bin/qelbsave" --invert --turbo=$speed --wav "$wav" --sample-rate $rate \
        "$work/$1" > /dev/null || { fail "$1: qelbsave --invert failed"; return 1; }
      ;;
    again_* | cut_*)
      wav=$work/changed.wav
      local damage=flip
      [[ $2 == cut_* ]] && damage=cut
      python3 "$msx/turbo_wav.py" $damage "$work/clean.wav" "$stage_end" "${2#*_}" "$wav" ||
        { fail "$1: $2 not made"; return 1; }
      ;;
  esac
  local compare=""
  [[ -f $work/bytes && $1 == *.bin ]] && compare="$work/bytes $((binary_at))"
  rm -f "$work/result.txt"
  HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QEL_STAGE=$work/stage.bin QEL_STAGE_AT=$stage_at \
    QEL_MAIN=$stage_main QEL_START_AT=$(python3 -c 'import sys; print(int(sys.argv[1]) / int(sys.argv[2]))' \
    "$stage_end" $rate) QEL_WAV=$wav QEL_COMPARE=$compare QEL_RESULT=$work/result.txt \
    timeout -k 5 $turbo_emulator_limit openmsx -machine C-BIOS_MSX1 -script "$msx/turbo_load.tcl" \
    > "$work/openmsx.log" 2>&1 < /dev/null
  [[ -f $work/result.txt ]] || { fail "$1: openMSX gave no result"; cat "$work/openmsx.log" >&2; return 1; }
}

# Each row: the file, what it is, the tape's change (- for none, see load),
# the test ROM's verdict (1 whole, 0 not started), whether the bytes
# in memory are the binary's (- where not compared) and the text the MSX
# prints, in part.
while read -r file kind change verdict compare expected; do
  rm -f "$work/bytes"
  make_file "$file" "$kind"
  load "$file" "$change" || continue
  result=$work/result.txt
  printed=$(sed -n 's/^printed //p' "$result")
  [[ $printed == *"$expected"* ]] || fail "$file $change: printed \"$printed\", not \"$expected\""
  grep -qx "returned yes" "$result" || fail "$file $change: did not return to BASIC"
  grep -qx "verdict $verdict" "$result" || fail "$file $change: $(grep verdict "$result"), not $verdict"
  grep -qx "compare $compare" "$result" || fail "$file $change: $(grep compare "$result"), not $compare"
done <<'ROWS'
R8.ROM 0x4000:0x2000 - 1 - Block 2/2ROM WHOLE
R16.ROM 0x4000:0x4000 - 1 - Block 4/4ROM WHOLE
R32.ROM 0x4000:0x8000 - 1 - Block 8/8ROM WHOLE
game.bin binary - 0 same Block 2/2
R16.ROM 0x4000:0x4000 again_2 1 - Block 2/4 Block 2 failed: on the PC press the left arrow to play it again Block 2/4Block 3/4Block 4/4ROM WHOLE
R16.ROM 0x4000:0x4000 cut_2 0 - Block 2/4 Tape read error in block 2: rewind and try again
R16.ROM 0x4000:0x4000 invert 1 - Block 4/4ROM WHOLE
game.bin binary invert 0 same Block 2/2
ROWS
[[ $failures -eq 0 ]]
