#!/usr/bin/env bash
# The setup check in openMSX: qelbsave --check's WAV, degraded a row's way
# (tests/e2e/degrade.sh), played into the cassette input while the checker
# (msx/checker.asm) runs (tests/msx/check.tcl); its verdict read off the
# MSX's text screen. Then, but for a tape with a dropout, a turbo tape of a
# 32 KiB test ROM through the same degradation: it must load at the speed
# the checker recommends and not at the next one up, so that the checker's
# margin is the loader's.
#   check_emulator_cases.sh BIN_DIR TAPE_TOOL PASMO CHECKER_BIN CHECKER_SYMBOLS
# With QEL_CHECK_SCREENS set to a folder, each row's screen goes there as
# ROW.txt (and ROW.png where openMSX can take a screenshot).
set -uo pipefail
bin=$1 tool=$2 pasmo=$3 checker=$4 symbols=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/program_env.sh"
source "$here/msx_env.sh"

machine=C-BIOS_MSX1
# At 48 kHz the loader's 10000 bit/s through lp8000 loses a cycle about once
# in 32 KiB, where the checker's few hundred cycles of it read as the clean
# tape's; at 44.1 kHz it loads, as the checker says.
rate=44100
rom_base=0x4000
rom_init=0x4010             # tests/msx/test_rom.asm: INIT after the header
top_speed=10000
speed_step=1000
check_limit=60              # seconds of real time for one openMSX run of the check
pause_least_ms=1000         # of the checker's pause (tape/check_signal.h: 1500 ms)
silent_seconds=20           # of silence before CTRL+STOP: past its no-signal time (4 s) and more

# symbol NAME: its value in the checker's symbol file, as 0x....
symbol() {
  awk -v name="$1" '$1 == name { v = $3; sub(/H$/, "", v); sub(/^0/, "", v); print "0x" v }' "$symbols"
}

# checker_end WAV: the second at which the checker's file ends (its pause's
# first sample of the centre line).
checker_end() {
  python3 - "$1" "$pause_least_ms" <<'PYTHON'
import sys, wave
with wave.open(sys.argv[1], "rb") as wav:
    rate, samples = wav.getframerate(), wav.readframes(wav.getnframes())
least = rate * int(sys.argv[2]) // 1000
first = next(i for i, s in enumerate(samples) if s != 128)
run = 0
for i in range(first, len(samples)):
    run = run + 1 if samples[i] == 128 else 0
    if run == least:
        print((i - least + 1) / rate)
        break
PYTHON
}

# run_check WAV START [SCREENSHOT [STOP_AFTER]]: the checker run on the
# tape; its screen in $work/check.txt.
run_check() {
  rm -f "$work/check.txt"
  HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QEL_CHECKER=$checker \
    QEL_CHECKER_AT=$(symbol start) QEL_MAIN=$(symbol main) QEL_WAV=$1 QEL_START_AT=$2 \
    QEL_SCREENSHOT=${3:-} QEL_STOP_AFTER=${4:-} QEL_RESULT=$work/check.txt timeout -k 5 $check_limit \
    openmsx -machine $machine -script "$msx/check.tcl" > "$work/openmsx.log" 2>&1 < /dev/null
  [[ -f $work/check.txt ]] || { fail "openMSX gave no result"; cat "$work/openmsx.log" >&2; return 1; }
}

# screen: the checker's screen, one line each, as it shows them.
screen() { sed -n 's/^screen //p' "$work/check.txt" | sed 's/^ //'; }

# degraded IN OUT STEPS: IN through the steps (- for none) in OUT.
degraded() {
  if [[ $3 == - ]]; then cp "$1" "$2"; else "$here/degrade.sh" "$@"; fi
}

# loads STEPS SPEED: whether the test ROM's turbo tape at SPEED, degraded
# by STEPS, loads whole.
loads() {
  turbo_tape "$work/r32.rom" $rate "$2" || return 2
  degraded "$work/clean.wav" "$work/degraded.wav" "$1" || return 2
  play_turbo $machine "$work/degraded.wav" off $rom_init $rate || return 2
  [[ $(turbo_result verdict) == 1 && $(turbo_result init) != - ]]
}

timeout $run_limit "$bin/qelbsave" --check --wav "$work/check.wav" --sample-rate $rate \
  > "$work/qelbsave.txt" 2>&1 || { fail "qelbsave --check failed"; cat "$work/qelbsave.txt" >&2; exit 1; }
start_at=$(checker_end "$work/check.wav")
[[ -n $start_at ]] || { fail "no pause after the checker's file"; exit 1; }
make_rom "$work/r32.rom" $rom_base 0x8000 init random

# Each row: its name, the degradation (steps of degrade.sh), the words the
# verdict must hold (a glob, _ for a blank) and the speed it must
# recommend (none: no turbo speed; - not checked against the loader).
while read -r name steps words speed; do
  degraded "$work/check.wav" "$work/row.wav" "$steps" || { fail "$name: degrade failed"; continue; }
  shot=
  [[ -n ${QEL_CHECK_SCREENS:-} ]] && shot=$QEL_CHECK_SCREENS/$name.png
  run_check "$work/row.wav" "$start_at" "$shot" || continue
  [[ -n ${QEL_CHECK_SCREENS:-} ]] && screen > "$QEL_CHECK_SCREENS/$name.txt"
  [[ $(sed -n 's/^returned //p' "$work/check.txt") == yes ]] || fail "$name: the checker did not return"
  text=$(screen | tr '\n' ' ' | sed 's/ *$//')
  # shellcheck disable=SC2053
  [[ $text == ${words//_/ } ]] || fail "$name: the screen says \"$text\", not \"${words//_/ }\""
  recommended=none
  [[ $text =~ "Turbo: add --turbo "([0-9]+) ]] && recommended=${BASH_REMATCH[1]}
  [[ $speed == - || $recommended == "$speed" ]] || fail "$name: --turbo $recommended recommended, not $speed"
  [[ $speed == - ]] && continue
  if [[ $recommended == none ]]; then
    loads "$steps" 4000 && fail "$name: no speed recommended, but 4000 loads"
    continue
  fi
  loads "$steps" "$recommended" || fail "$name: the ROM does not load at the recommended $recommended"
  if ((recommended < top_speed)); then
    loads "$steps" $((recommended + speed_step)) && fail "$name: the ROM loads at $((recommended + speed_step)) too"
  fi
done <<'ROWS'
clean - *Polarity:_right*Verdict:_Clean_at_1200_2400_3600_baud_Turbo:_add_--turbo_10000 10000
inverted invert *Polarity:_inverted*Verdict:_Inverted:_add_--invert_Clean_at_1200_2400_3600_baud_Turbo:_add_--turbo_10000 10000
quiet vol-20,noise-30 *Verdict:_Clean_at_1200_2400_3600_baud_Turbo:_add_--turbo_10000 10000
lp3000 lp3000 *BIOS_3600:_jitter_*_us,_errors*Verdict:_Clean_at_1200_2400_baud_Turbo:_add_--turbo_9000_but_its_first_stage_plays_at_3600_baud:_if_it_fails,_no_--turbo* 9000
lp8000 lp8000 *Verdict:_Clean_at_1200_2400_3600_baud_Turbo:_add_--turbo_10000 10000
dropout drop2@36 *Verdict:_The_signal_comes_and_goes:_a_loose_plug,_the_wrong_socket,_the_volume_at_0,_a_phone's_screen_lock?* -
ROWS

# No signal at all: the checker says so and waits on, until CTRL+STOP takes
# it back to BASIC.
"$here/degrade.sh" "$work/check.wav" "$work/silent.wav" vol-120 || fail "silence: degrade failed"
if run_check "$work/silent.wav" "$start_at" "" $silent_seconds; then
  text=$(screen | tr '\n' ' ')
  [[ $text == *"No signal yet: a loose plug, the wrong socket, the volume at 0, a phone's screen lock? CTRL+STOP quits"* ]] ||
    fail "silence: the screen says \"$text\""
  [[ $text != *Verdict:* ]] || fail "silence: a verdict without a signal"
  [[ $(sed -n 's/^returned //p' "$work/check.txt") == yes ]] || fail "silence: CTRL+STOP did not return to BASIC"
fi
[[ $failures -eq 0 ]]
