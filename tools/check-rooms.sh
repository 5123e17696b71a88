#!/usr/bin/env bash
# Checks that the program's folders include one another one way only.
# The core knows nothing of consoles or devices:
#   formats -> tsx -> tape <- synth, formats -> tape, decode -> formats, tape.
# TSX images sit below the other formats because choosing among the images
# (formats/lay_out) needs them; what both read of an MSX file's header is
# the tape's own (tape/msx_header). The way back (decode) makes files of
# the blocks it reads, as formats knows them.
# The page's API (web) over the core, with the catalogue of texts (texts).
# The sound and the files around it:
#   output -> synth, platform; input -> platform.
# The program over them, each room below the ones before it:
#   main -> record -> play -> cli -> output -> synth -> tape
#   play -> terminal, texts, formats; record -> terminal, texts, input,
#   decode, formats; main -> texts; every room of the program -> platform.
# texts, terminal and platform include no other room.
# Prints every include that runs against the arrows; fails on any.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
declare -A may=(
  [tape]="tape"
  [tsx]="tsx tape"
  [formats]="formats tsx tape"
  [synth]="synth tape"
  [decode]="decode formats tsx tape"
  [platform]="platform"
  [output]="output synth tape platform"
  [input]="input platform"
  [texts]="texts"
  [terminal]="terminal"
  [cli]="cli platform output synth tape"
  [play]="play cli terminal texts platform output synth formats tape"
  [record]="record play cli terminal texts platform input decode formats"
  [main]="main record play cli texts platform output"
  [web]="web formats tsx synth decode tape texts"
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
