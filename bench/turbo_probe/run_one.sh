#!/usr/bin/env bash
# One measurement: a tape made, played into the probe in openMSX, lined up.
#   run_one.sh WORK_DIR LOOP RATE SHORT LONG BITS [DEGRADATIONS]
# LOOP is in (the 30 T-state poll) or xor (the 43 T-state one). Prints one
# JSON line: the parameters and analyze.py's result.
set -euo pipefail
work=$1 loop=$2 rate=$3 short=$4 long=$5 bits=$6 steps=${7:-}
here=$(cd "$(dirname "$0")" && pwd)
emulator_limit=60  # seconds of real time for one openMSX run
declare -A xor_loop=([in]=0 [xor]=1)
name=$loop-$rate-$short-$long-$bits-${steps//,/+}
dir=$work/$name
mkdir -p "$dir"
pasmo --equ XOR_LOOP=${xor_loop[$loop]} "$here/cycle_probe.asm" "$dir/probe.bin" "$dir/probe.sym" > /dev/null
done_hex=$(awk '$1 == "done" { sub(/H$/, "", $3); print $3 }' "$dir/probe.sym")
python3 "$here/make_tape.py" "$dir/tape.wav" "$rate" "$short" "$long" "$bits" "$steps"
HOME=$dir SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PROBE_BIN=$dir/probe.bin \
  PROBE_DONE=$((16#$done_hex)) PROBE_WAV=$dir/tape.wav PROBE_OUT=$dir/counts.hex \
  timeout -k 5 $emulator_limit openmsx -machine C-BIOS_MSX1 -script "$here/cycle_probe.tcl" \
  > "$dir/openmsx.log" 2>&1 < /dev/null || true
result=$(cd "$here" && python3 analyze.py "$dir/counts.hex" "$rate" "$short" "$long" 2> "$dir/analyze.err") ||
  result='{"error": "no alignment"}'
printf '{"loop": "%s", "rate": %s, "short": %s, "long": %s, "bits": %s, "steps": "%s", "result": %s}\n' \
  "$loop" "$rate" "$short" "$long" "$bits" "$steps" "$result"
