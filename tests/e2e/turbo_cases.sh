#!/usr/bin/env bash
# Turbo tapes in openMSX: qelbsave --turbo's WAV export played into the
# cassette input (tests/msx/turbo_load.tcl), the first stage put in memory
# as BLOAD would, from the tape's BIOS-speed part (tests/msx/turbo_wav.py),
# and the rest read by the stage itself, on an MSX1 with RAM
# in primary slot 3, an MSX2 with RAM in secondary slot 3-2 and an MSX1 of
# our own with the RAM of pages 1 and 2 in different slots; clean and
# degraded (tests/e2e/degrade.sh), the motor under the MSX's control or the
# tape running on. The test ROMs and the binary check themselves whole.
# And a block damaged then played again, and a tape cut short; and the
# degradations themselves, measured.
#   turbo_cases.sh degradations|clean|single|all|faults BIN_DIR TAPE_TOOL PASMO
set -uo pipefail
case_name=$1 bin=$2 tool=$3 pasmo=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/program_env.sh"
source "$here/msx_env.sh"

rom_base=0x4000
rom_init=0x4010        # tests/msx/test_rom.asm: INIT after the header
# The binaries, BSAVE disk files in RAM that BASIC leaves to BLOAD (page 1
# holds its ROM): 20 KiB, over the stage's own place at 0C000h, which moves
# above them, and 16 KiB, under it, where it stays.
binary_base=0x8000
binary_size=0x5000
small_binary_size=0x4000

# file_of KIND FILE: R8, R16 and R32 test ROMs, BIN and B16 the binaries; filled with
# a pattern, which packs, or with an r after them random bytes, which do not.
file_of() {
  local fill=pattern
  [[ $1 == *r ]] && fill=random
  case ${1%r} in
    R8) make_rom "$2" $rom_base 0x2000 init $fill ;;
    R16) make_rom "$2" $rom_base 0x4000 init $fill ;;
    R32) make_rom "$2" $rom_base 0x8000 init $fill ;;
    BIN) make_rom "$2" $binary_base $binary_size binary $fill ;;
    B16) make_rom "$2" $binary_base $small_binary_size binary $fill ;;
  esac
}
# extension KIND: what the program takes the file for by its name.
extension() { [[ $1 == B* ]] && echo bin || echo rom; }
starts_at() { [[ $1 == B* ]] && echo $((binary_base)) || echo $((rom_init)); }
whole_text() { [[ $1 == B* ]] && echo "FILE WHOLE" || echo "ROM WHOLE"; }

# expect WHAT VERDICT RETURNED TEXT: the result's verdict, whether the stage
# (or the file it started) returned to BASIC, and a text the MSX printed (a
# glob); where the file is whole, that it was started.
expect() {
  local printed
  printed=$(turbo_result printed)
  [[ $(turbo_result verdict) == "$2" ]] || fail "$1: verdict $(turbo_result verdict), not $2 (printed \"$printed\")"
  [[ $(turbo_result returned) == "$3" ]] || fail "$1: returned $(turbo_result returned), not $3 (printed \"$printed\")"
  # shellcheck disable=SC2053
  [[ $printed == $4 ]] || fail "$1: printed \"$printed\", not \"$4\""
  [[ $2 != 1 || $(turbo_result init) != - ]] || fail "$1: the file was not started"
}

# level FILE: the loudest RMS over 50 ms, in dB.
level() { sox "$1" -n stats 2>&1 | awk '$1 == "RMS" && $2 == "Pk" { print $4 }'; }
# near A B TOLERANCE: whether A is within TOLERANCE of B.
near() { python3 -c 'import sys; a, b, t = map(float, sys.argv[1:]); sys.exit(abs(a - b) > t)' "$@"; }
# residue A B OUT: what B adds to A.
residue() { sox -D -m -v 1 "$2" -v -1 "$1" -b 16 "$3"; }

# Split: page 1's RAM in slot 1, pages 2 and 3 in slot 3-2.
machines() {
  own_machine Split_MSX1 0x8000 0x8000 split
}

case $case_name in
  degradations)
    # Each row: the step, a sine's frequency, the level it must lose in dB
    # (first-order filters: 3 dB at the corner, 12.3 dB two octaves below a
    # high-pass's; one pole's slope above a low-pass's) and the tolerance.
    while read -r step hz loss tolerance; do
      sox -D -r $sample_rate -n -c 1 -b 16 "$work/sine.wav" synth 1 sine "$hz" vol 0.5
      "$here/degrade.sh" "$work/sine.wav" "$work/out.wav" "$step"
      drop=$(python3 -c 'import sys; print(float(sys.argv[1]) - float(sys.argv[2]))' \
        "$(level "$work/sine.wav")" "$(level "$work/out.wav")")
      near "$drop" "$loss" "$tolerance" || fail "$step at $hz Hz: $drop dB lost, not $loss"
    done <<'ROWS'
hp600 600 3.01 0.3
hp600 150 12.3 0.5
hp600 2400 0.26 0.2
lp8000 8000 3.01 0.5
lp8000 4000 0.97 0.3
lp8000 16000 7.0 2
vol-12 1000 12 0.05
ROWS
    # On a tape: the level, what is mixed in (mains hum stays below 1 kHz,
    # white noise fills the band) and the inversion, which cancels the tape.
    make_file "$work/f.bin" 4096
    timeout $run_limit "$bin/qelbsave" --wav "$work/tape.wav" --sample-rate $sample_rate \
      "$work/f.bin" > /dev/null || fail "qelbsave failed"
    sox -D "$work/tape.wav" -b 16 "$work/tape16.wav"
    tape_level=$(level "$work/tape.wav")
    for step in hum-20 noise-30 invert vol-12; do
      "$here/degrade.sh" "$work/tape.wav" "$work/$step.wav" $step || fail "$step failed"
      [[ $(soxi -s "$work/$step.wav") == "$(soxi -s "$work/tape.wav")" ]] || fail "$step: the length changed"
    done
    near "$(level "$work/vol-12.wav")" "$(python3 -c "print($tape_level - 12)")" 0.05 || fail "vol-12: not 12 dB down"
    # Each: what is added, in dB below the tape, and the least and most of
    # it above 1 kHz, in dB of itself.
    for row in "hum-20 -20 -200 -40" "noise-30 -30 -1 0"; do
      read -r step below least most <<< "$row"
      residue "$work/tape16.wav" "$work/$step.wav" "$work/added.wav"
      added=$(level "$work/added.wav")
      near "$added" "$(python3 -c "print($tape_level + $below)")" 0.5 || fail "$step: $added dB added, tape $tape_level"
      sox -D "$work/added.wav" "$work/high.wav" sinc 1k
      python3 -c 'import sys; x, a, b = map(float, sys.argv[1:]); sys.exit(not a <= x <= b)' \
        "$(python3 -c "print($(level "$work/high.wav") - $added)")" "$least" "$most" ||
        fail "$step: not what it says above 1 kHz"
    done
    sox -D -m -v 1 "$work/tape16.wav" -v 1 "$work/invert.wav" "$work/sum.wav"
    [[ $(sox "$work/sum.wav" -n stats 2>&1 | awk '$1 == "Pk" { print $4 }') == -inf ]] ||
      fail "invert: the tape and its inversion do not cancel"
    ;;
  clean | single | all)
    machines
    # Each row: its group, the machine, the file (R8, R16, R32: test ROMs at
    # 4000h; BIN, B16: the binaries; r: of random bytes), the motor (on: under the MSX's control), the
    # degradations (- for none) and the sample rate.
    while read -r group machine kind motor steps rate; do
      [[ $group == "$case_name" ]] || continue
      what="$machine $kind motor $motor $steps $rate"
      file=$work/$kind.$(extension $kind)
      file_of $kind "$file"
      turbo_tape "$file" $rate || continue
      tape=$work/clean.wav
      if [[ $steps != - ]]; then
        "$here/degrade.sh" "$work/clean.wav" "$work/degraded.wav" "$steps" || { fail "$what: degrade failed"; continue; }
        tape=$work/degraded.wav
      fi
      play_turbo $machine "$tape" $motor "$(starts_at $kind)" $rate || continue
      expect "$what" 1 yes "*$(whole_text $kind)"
    done <<'ROWS'
clean C-BIOS_MSX1 R8r on - 48000
clean C-BIOS_MSX1 R16 off - 48000
clean C-BIOS_MSX1 R32r on - 44100
clean C-BIOS_MSX1 BIN off - 48000
clean C-BIOS_MSX2 R8 off - 48000
clean C-BIOS_MSX2 R16r on - 48000
clean C-BIOS_MSX2 R32 off - 48000
clean C-BIOS_MSX2 BINr on - 44100
clean C-BIOS_MSX2 B16r off - 48000
clean Split_MSX1 R8r on - 48000
clean Split_MSX1 R16 off - 44100
clean Split_MSX1 R32r on - 48000
clean Split_MSX1 BIN off - 48000
single C-BIOS_MSX1 R16r on hp600 48000
single Split_MSX1 R32 off hp600 48000
single C-BIOS_MSX2 R8r on lp8000 48000
single C-BIOS_MSX1 BIN off lp8000 48000
single Split_MSX1 R16r on vol-12 48000
single C-BIOS_MSX2 R32 off vol-12 44100
single C-BIOS_MSX1 R8r off hum-20 48000
single Split_MSX1 BIN on hum-20 48000
single C-BIOS_MSX2 R16r off noise-30 48000
single C-BIOS_MSX1 R32 on noise-30 44100
single Split_MSX1 R8r off invert 48000
single C-BIOS_MSX2 BIN on invert 48000
all C-BIOS_MSX1 R32r on all 48000
all C-BIOS_MSX2 R16 off all 44100
all Split_MSX1 BINr on all 48000
all Split_MSX1 R8 off all 48000
ROWS
    ;;
  faults)
    machines
    # Each row: the machine, the file, the motor, the fault (flip: block
    # BLOCK's bits changed, dropout: its sound gone a while, each then played
    # again whole; cut: the tape ends in it), the
    # block, and what must follow: the verdict, whether the MSX is back in
    # BASIC and the text (_ for a blank). A tape cut short must end in the
    # stage's own time-out, back in BASIC, not in the script's.
    while read -r machine kind motor fault block verdict returned text; do
      what="$machine $kind motor $motor $fault $block"
      file=$work/$kind.$(extension $kind)
      file_of $kind "$file"
      turbo_tape "$file" $sample_rate || continue
      python3 "$msx/turbo_wav.py" $fault "$work/clean.wav" "$stage_end" $block "$work/faulty.wav" ||
        { fail "$what: no such block"; continue; }
      play_turbo $machine "$work/faulty.wav" $motor "$(starts_at $kind)" $sample_rate || continue
      expect "$what" $verdict $returned "${text//_/ }"
    done <<'ROWS'
C-BIOS_MSX1 R32r off flip 3 1 yes *Block_3_failed:_on_the_PC_press_the_left_arrow_to_play_it_again*ROM_WHOLE
Split_MSX1 R16 on flip 2 1 yes *Block_2_failed:_on_the_PC_press_the_left_arrow_to_play_it_again*ROM_WHOLE
C-BIOS_MSX2 BINr on dropout 3 1 yes *FILE_WHOLE
C-BIOS_MSX2 R16r on cut 3 0 yes *Tape_read_error_in_block_3:_rewind_and_try_again*
C-BIOS_MSX1 BIN off cut 2 0 yes *Tape_read_error_in_block_2:_rewind_and_try_again*
ROWS
    ;;
esac
[[ $failures -eq 0 ]]
