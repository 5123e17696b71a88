#!/usr/bin/env bash
# Builds the two packages of this version into DIST (default: dist/ at the
# top of the repository): qel_VERSION_amd64.deb for Debian and Ubuntu, and
# qel-VERSION-windows-x86_64.zip for Windows. The version is project()'s in
# CMakeLists.txt. Build folders go under QEL_BUILD_DIR (default: build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QEL_BUILD_DIR:-$root/build}
dist=${1:-$root/dist}
"$root/tools/install-deps.sh" package

cmake -S "$root" -B "$build/package-linux" -G Ninja -DQEL_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
cmake --build "$build/package-linux"
cmake -S "$root" -B "$build/package-windows" -G Ninja -DQEL_TESTS=OFF -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
cmake --build "$build/package-windows"

mkdir -p "$dist"
for system in linux windows; do
  rm -rf "$build/package-$system/cpack"  # no package of an earlier version
  cpack --config "$build/package-$system/CPackConfig.cmake" -B "$build/package-$system/cpack"
done
cp "$build"/package-linux/cpack/qel_*_amd64.deb "$build"/package-windows/cpack/qel-*-windows-x86_64.zip \
  "$dist/"
ls -l "$dist"
