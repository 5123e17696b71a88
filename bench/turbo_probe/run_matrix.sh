#!/usr/bin/env bash
# Runs run_one.sh for each line of a case list (LOOP RATE SHORT LONG BITS
# [DEGRADATIONS]; # starts a comment line) on standard input, several at a time, and prints their JSON
# lines in the order given.
#   run_matrix.sh WORK_DIR < cases
set -euo pipefail
work=$1
here=$(cd "$(dirname "$0")" && pwd)
parallel_runs=8
mkdir -p "$work"
rm -f "$work"/line-*.json
n=0
grep -v "^#" | while read -r loop rate short long bits steps; do
  n=$((n + 1))
  # No blank at the end of a line: xargs would join the next one to it.
  echo "$(printf %04d $n) $work $loop $rate $short $long $bits${steps:+ $steps}"
done | xargs -P $parallel_runs -L 1 sh -c '"$0" "$2" "$3" "$4" "$5" "$6" "$7" "$8" > "$2/line-$1.json"' "$here/run_one.sh"
cat "$work"/line-*.json
