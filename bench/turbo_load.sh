#!/usr/bin/env bash
# Turbo loads in openMSX, timed in emulated seconds from the WAV's first
# sample to the loaded file's first instruction (a ROM's INIT, a binary's
# execution address), at every speed of TurboSpeeds, against the BIOS-speed
# tape at 2400 baud that the BIOS would have read to its end; and a sweep of
# the speeds over a few of the turbo table's rows (tests/e2e/turbo_cases.sh).
# Prints the figures as Markdown tables.
#   bench/turbo_load.sh            (BUILD=folder for another build than build/linux)
#   bench/turbo_load.sh one KIND SPEED MACHINE MOTOR STEPS RATE   one run, one line
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/linux}
bin=$build tool=$build/tests/tape_tool pasmo=pasmo
parallel_runs=8
source "$root/tests/e2e/program_env.sh"
source "$root/tests/e2e/msx_env.sh"

# make_file KIND FILE: ROMs at 4000h of random bytes (R8, R16, R32), one that
# packs to about half (R32H), and a binary of 20 KiB at 8000h (BIN: over the
# first stage's own place at 0C000h, so it moves above), each after the test
# ROM's code, which checks them.
make_file() {
  case $1 in
    R8) make_rom "$2" 0x4000 0x2000 init random ;;
    R16) make_rom "$2" 0x4000 0x4000 init random ;;
    R32) make_rom "$2" 0x4000 0x8000 init random ;;
    R32H) make_rom "$2" 0x4000 0x8000 init half ;;
    BIN) make_rom "$2" 0x8000 0x5000 binary random ;;
  esac
}
# extension KIND: what the program takes the file for by its name.
extension() { [[ $1 == BIN ]] && echo bin || echo rom; }
starts_at() { [[ $1 == BIN ]] && echo $((0x8000)) || echo $((0x4010)); }

# one KIND SPEED MACHINE MOTOR STEPS RATE: prints the run's line: its
# settings, the verdict and the seconds to the start. SPEED bios: the tape
# without --turbo at 2400 baud, its length to the last sound.
one() {
  local kind=$1 speed=$2 machine=$3 motor=$4 steps=$5 rate=$6
  [[ $machine == Split_MSX1 ]] && own_machine Split_MSX1 0x8000 0x8000 split
  local file=$work/$kind.$(extension $kind)
  make_file "$kind" "$file"
  if [[ $speed == bios ]]; then
    timeout $run_limit "$bin/qelbsave" --wav "$work/bios.wav" --sample-rate "$rate" "$file" 2 > /dev/null
    seconds=$(python3 -c 'import sys, wave
w = wave.open(sys.argv[1]); s = w.readframes(w.getnframes())
print(f"{(len(s.rstrip(bytes([128])))) / w.getframerate():.1f}")' "$work/bios.wav")
    echo "$*" 1 "$seconds"
    return
  fi
  turbo_tape "$file" "$rate" "$speed" || { echo "$*" 0 -; return; }
  tape=$work/clean.wav
  if [[ $steps != - ]]; then
    "$root/tests/e2e/degrade.sh" "$work/clean.wav" "$work/degraded.wav" "$steps"
    tape=$work/degraded.wav
  fi
  play_turbo "$machine" "$tape" "$motor" "$(starts_at "$kind")" "$rate" || { echo "$*" 0 -; return; }
  local started
  started=$(turbo_result init)
  [[ $started != - ]] && started=$(printf %.1f "$started")
  echo "$*" "$(turbo_result verdict)" "$started"
}

if [[ ${1:-} == one ]]; then
  shift
  one "$@"
  exit
fi

speeds=$(sed -n 's/.*TurboSpeeds = {\([0-9, ]*\)}.*/\1/p' "$root/tape/turbo_format.h" | tr -d ,)
sweep_rows=("R32 C-BIOS_MSX1 off - 48000" "R32 C-BIOS_MSX1 off all 48000"
  "R32 C-BIOS_MSX2 on all 44100" "R32H Split_MSX1 on all 48000" "BIN C-BIOS_MSX1 on - 44100")
{
  for kind in R8 R16 R32 R32H BIN; do
    echo "$kind bios C-BIOS_MSX1 off - 48000"
    for speed in $speeds; do echo "$kind $speed C-BIOS_MSX1 off - 48000"; done
  done
  for speed in $speeds; do
    for row in "${sweep_rows[@]}"; do
      read -r kind machine motor steps rate <<< "$row"
      echo "$kind $speed $machine $motor $steps $rate"
    done
  done
} | xargs -P $parallel_runs -L 1 bash "$0" one > "$work/runs.txt"

echo "| file | BIOS 2400 baud | $(echo $speeds | sed 's/ / | /g') |"
echo "|---|---|$(for _ in $speeds; do printf -- '---|'; done)"
for kind in R8 R16 R32 R32H BIN; do
  line="| $kind | $(awk -v k=$kind '$1 == k && $2 == "bios" { print $8 " s" }' "$work/runs.txt")"
  for speed in $speeds; do
    line+=" | $(awk -v k=$kind -v s=$speed '$1 == k && $2 == s && $4 == "off" && $5 == "-" && $6 == 48000 {
      print ($7 == 1 ? $8 " s" : "fails") }' "$work/runs.txt" | head -1)"
  done
  echo "$line |"
done
echo
echo "| row | $(echo $speeds | sed 's/ / | /g') |"
echo "|---|$(for _ in $speeds; do printf -- '---|'; done)"
for row in "${sweep_rows[@]}"; do
  read -r kind machine motor steps rate <<< "$row"
  line="| $kind $machine motor $motor $steps $rate"
  for speed in $speeds; do
    line+=" | $(awk -v k=$kind -v s=$speed -v m=$machine -v o=$motor -v d=$steps -v r=$rate \
      '$1 == k && $2 == s && $3 == m && $4 == o && $5 == d && $6 == r { print ($7 == 1 ? "pass" : "fails") }' \
      "$work/runs.txt" | head -1)"
  done
  echo "$line |"
done
highest=-
for speed in $speeds; do
  passes=$(awk -v s=$speed '$2 == s && $7 == 1' "$work/runs.txt" | wc -l)
  # Every row of the sweep, and the files' own clean runs, at this speed.
  [[ $passes -eq $(awk -v s=$speed '$2 == s' "$work/runs.txt" | wc -l) ]] && highest=$speed
done
echo
echo "Highest speed at which every run passes: $highest"
