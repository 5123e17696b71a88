#!/usr/bin/env bash
# Builds the fuzz targets with clang into BUILD_DIR/fuzz, runs every kept
# regression input (fuzz/regressions/<target>/) once, then each target for a
# few seconds over its seeds and those inputs, as many side by side as there
# are cores. Fails on any crash, hang or memory blow-up, and prints its log.
# Usage: tools/fuzz-smoke.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: $0 BUILD_DIR}/fuzz
seconds=${QEL_FUZZ_SECONDS:-10}
targets=(cas_image tsx_image disk_formats rom_layout lay_out riff_reader sound_file tape_reader
  command_line key_bytes lz4_unpack lz4_pack)

cmake -S "$root" -B "$build" -G Ninja -DQEL_FUZZ=ON -DQEL_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build "$build" --target qel_fuzz
work=$build/smoke
rm -rf "$work"
python3 "$root/fuzz/make_corpus.py" "$work/seeds"
# ASan's quarantine of freed memory would count against the memory limit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
# A blow-up is an input over 256 MiB. A hang is one over 1 s in bench/fuzz.sh;
# here, on a loaded machine of two cores whose other targets run beside it,
# a sanitized input within the limits has taken several times as long, so
# only one ten times over fails the run.
limits="-timeout=10 -rss_limit_mb=256"

failed=0
for target in "${targets[@]}"; do
  kept=$root/fuzz/regressions/$target
  [ -d "$kept" ] || continue
  mapfile -t inputs < <(find "$kept" -type f | sort)
  [ ${#inputs[@]} -gt 0 ] || continue
  if ! "$build/fuzz/${target}_fuzz" $limits "${inputs[@]}" >"$work/$target.kept.log" 2>&1; then
    echo "fuzz: $target fails on a kept input"
    tail -n 40 "$work/$target.kept.log"
    failed=1
  fi
done

# One target's run, for xargs.
run() {
  local target=$1 corpus=$work/corpus/$1 kept=$root/fuzz/regressions/$1
  mkdir -p "$corpus" "$work/artifacts/$target"
  cp "$work/seeds/$target"/* "$corpus"/
  local dirs=("$corpus")
  [ -d "$kept" ] && dirs+=("$kept")
  if "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" $limits \
    -artifact_prefix="$work/artifacts/$target/" "${dirs[@]}" >"$work/$target.log" 2>&1; then
    echo "fuzz: $target ran ${seconds} s: $(grep -E '^#[0-9]+' "$work/$target.log" | tail -1)"
  else
    echo "fuzz: $target failed"
    tail -n 40 "$work/$target.log"
    return 1
  fi
}
export -f run
export build work root seconds limits
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run "$1"' _ {} || failed=1
exit "$failed"
