#!/usr/bin/env bash
# Checks that the program's folders include one another one way only:
# driver -> output -> synth -> tape <- formats, and driver -> formats; the
# way back: driver -> input, driver -> decode, each on its own; and input and
# output -> platform, the system's own calls, which includes no other room.
# Prints every include that runs against the arrows; fails on any.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
declare -A may=(
  [tape]="tape"
  [formats]="formats tape"
  [synth]="synth tape"
  [output]="output synth tape platform"
  [decode]="decode"
  [input]="input platform"
  [platform]="platform"
  [driver]="driver output synth tape formats decode input"
)
faults=0
for room in "${!may[@]}"; do
  while IFS=: read -r file _ line; do
    target=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")
    [[ " ${may[$room]} " == *" $target "* ]] && continue
    echo "$file: $room may not include $target: $line"
    faults=$((faults + 1))
  done < <(grep -rn '^#include "[a-z_]*/' "$root/$room" --include='*.h' --include='*.cpp' || true)
done
# Folders other than these would escape the check.
for dir in "$root"/*/; do
  case $(basename "$dir") in bench | fuzz | tests | tools | build*) continue ;; esac
  name=$(basename "$dir")
  if [[ -z "${may[$name]+x}" ]] && compgen -G "$dir*.cpp" >/dev/null; then
    echo "$name: a source folder outside the rooms"
    faults=$((faults + 1))
  fi
done
exit $((faults > 0))
