#!/usr/bin/env bash
# The Z80 unpacker (msx/lz4_unpack.asm) in openMSX: the LZ4 tests' inputs
# (tests/support/lz4_inputs.h) packed by our packer, each unpacked on the
# MSX by tests/msx/lz4_unpack_test.asm (tests/msx/lz4_unpack.tcl) and
# compared byte by byte. Prints the routine's size and, for each input, the
# emulated T-states it took per byte unpacked (a measure, not a check).
#   lz4_cases.sh LZ4_TOOL TEST_BIN TEST_SYMBOLS
set -uo pipefail
tool=$1 test_bin=$2 symbols=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

emulator_limit=120     # seconds of real time for the one openMSX run
clock_hz=3579545       # the MSX's Z80
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# symbol NAME: the test's symbol's value, in decimal.
symbol() { echo $((16#$(awk -v name="$1" '$1 == name { sub(/H$/, "", $3); print $3 }' "$symbols"))); }

mkdir -p "$work/in" "$work/packed" "$work/out"
"$tool" inputs "$work/in" || { echo "FAIL: no inputs" >&2; exit 1; }
for input in "$work/in"/*; do
  name=$(basename "$input")
  "$tool" pack "$input" "$work/packed/$name" || fail "$name: not packed"
  echo "$name $work/packed/$name" >> "$work/cases"
done

at="$(symbol start) $(symbol unpack) $(symbol unpacked) $(symbol stop) $(symbol count) $(symbol end_at)"
HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QEL_CASES=$work/cases QEL_OUT=$work/out \
  QEL_PROGRAM=$test_bin QEL_AT=$at timeout -k 5 $emulator_limit \
  openmsx -machine C-BIOS_MSX1 -script "$here/../msx/lz4_unpack.tcl" > "$work/openmsx.log" 2>&1 < /dev/null
[[ -f $work/out/times ]] || { cat "$work/openmsx.log" >&2; echo "FAIL: openMSX gave no times" >&2; exit 1; }

echo "msx/lz4_unpack.asm: $(( $(stat -c %s "$test_bin") - $(symbol lz4_unpack) + $(symbol start) )) bytes"
while read -r name packed; do
  if ! cmp -s "$work/in/$name" "$work/out/$name.out"; then
    fail "$name: the MSX unpacked other bytes"
    continue
  fi
  count=$(stat -c %s "$work/in/$name")
  seconds=$(awk -v name="$name" '$1 == name { print $2 }' "$work/out/times")
  awk -v name="$name" -v count="$count" -v packed="$(stat -c %s "$packed")" -v s="$seconds" \
    -v hz=$clock_hz 'BEGIN { t = s * hz; printf "%-12s %5d bytes from %5d: %8.0f T-states, %s per byte\n",
      name, count, packed, t, count ? sprintf("%.1f", t / count) : "-" }'
done < "$work/cases"
[[ $failures -eq 0 ]] && echo "all inputs unpacked alike"
exit $((failures > 0))
