#!/usr/bin/env bash
# Installs what the tests need, builds the Linux program, the Windows
# cross-build, the page and a sanitizer build, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QEL_BUILD_DIR:-$root/build}
# Most tests wait on a sound server's clock, not on the processor: twice as
# many at once as there are cores.
jobs=$(( $(nproc) * 2 ))
"$root/tools/install-deps.sh" test

cmake -S "$root" -B "$build/windows" -G Ninja -DQEL_TESTS=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
cmake --build "$build/windows"

cmake -S "$root" -B "$build/linux" -G Ninja -DQEL_BENCH=ON -DQEL_WINDOWS_BIN_DIR="$build/windows"
cmake --build "$build/linux"
ctest --test-dir "$build/linux" --output-on-failure -j "$jobs"

# The page: the core in WebAssembly, its tests against the program just built.
QEL_BUILD_DIR="$build" "$root/tools/web.sh" build
QEL_BUILD_DIR="$build" "$root/tools/web.sh" test

cmake -S "$root" -B "$build/sanitize" -G Ninja -DQEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build/sanitize"
ctest --test-dir "$build/sanitize" --output-on-failure -j "$jobs"

# The fuzz targets, a few seconds each, and every input they once failed on.
"$root/tools/fuzz-smoke.sh" "$build"
