#!/usr/bin/env bash
# Installs what the program needs, builds it, and plays the bundled BASIC
# program through the default sound device, as CSAVE would have saved it.
# The words given go to the program: its options (-o hello.wav, --device
# NAME) before the file, as it takes them, and RATE and VOLUME after it.
# Ends with the program's exit status (docs/manual.md, "Exit status").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QEL_BUILD_DIR:-$root/build}
options=()
while (( $# > 0 )) && [[ $1 == -?* ]]; do
  case $1 in
    --) shift; break ;;
    # The options whose value may be the next word.
    -o | --wav | --sample-rate | --device | --pause)
      options+=("$1")
      shift
      if (( $# > 0 )); then options+=("$1"); shift; fi
      ;;
    *) options+=("$1"); shift ;;
  esac
done
"$root/tools/install-deps.sh" play
cmake -S "$root" -B "$build/play" -G Ninja -DQEL_TESTS=OFF
cmake --build "$build/play"
# The file's path is absolute, so never taken for an option.
exec "$build/play/qelcsave" "${options[@]}" "$root/examples/hello.bas" "$@"
