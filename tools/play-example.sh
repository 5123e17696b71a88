#!/usr/bin/env bash
# Installs what the program needs, builds it, and plays the bundled BASIC
# program through the default sound device, as CSAVE would have saved it.
# Ends with the program's exit status (README, "Exit status").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QEL_BUILD_DIR:-$root/build}
"$root/tools/install-deps.sh" play
cmake -S "$root" -B "$build/play" -G Ninja -DQEL_TESTS=OFF
cmake --build "$build/play"
exec "$build/play/qelcsave" "$root/examples/hello.bas" "$@"
