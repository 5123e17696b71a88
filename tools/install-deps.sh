#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages the build needs ("play"), the packages'
# builds need ("package"), or the build and every test need ("test", with
# clang-format for tools/check-format.sh). Runs apt-get through sudo when not
# root.
set -euo pipefail
what=${1:-play}
# pasmo assembles the MSX-side loader of ROM images into the program;
# libsndfile reads the recordings on Linux.
play_packages=(g++ cmake ninja-build pkg-config libasound2-dev libasound2-plugins pasmo
  libsndfile1-dev)
# CPack's Debian package: dpkg-shlibdeps (dpkg-dev) and file find the
# dependencies; the Windows zip needs the cross compiler. PipeWire without
# pipewire-alsa: Debian's conflicts with pulseaudio and would remove it; ALSA
# reaches PipeWire through the pulse plugin all the same.
package_packages=("${play_packages[@]}" g++-mingw-w64-x86-64 dpkg-dev file)
# liblz4 reads back in the tests what our own packer writes in its format;
# clang and its runtime (libFuzzer, ASan, LeakSanitizer) build the fuzz
# targets (tools/fuzz-smoke.sh); emscripten compiles the core for the page
# (tools/web.sh), its tests run under the node it brings; the page's tests
# drive Debian's chromium over its DevTools protocol from python3-websockets.
test_packages=("${package_packages[@]}" googletest libgtest-dev libgmock-dev libbenchmark-dev
  pulseaudio pulseaudio-utils pipewire pipewire-bin pipewire-pulse wireplumber dbus-daemon
  python3 wine wine64 valgrind time lintian man-db tmux alsa-utils openmsx cbios sox
  clang libclang-rt-14-dev clang-format liblz4-dev emscripten chromium python3-websockets)
case "$what" in
  play) packages=("${play_packages[@]}") ;;
  package) packages=("${package_packages[@]}") ;;
  test) packages=("${test_packages[@]}") ;;
  *) echo "usage: $0 [play|package|test]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
