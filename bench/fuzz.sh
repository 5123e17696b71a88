#!/usr/bin/env bash
# Runs every fuzz target (fuzz/) for MINUTES each, side by side, one to a
# core of CORES, and prints for each its executions, its coverage (cov:
# edges, ft: features, from libFuzzer's last line) and the inputs it
# failed on. Usage: bench/fuzz.sh MINUTES [TARGET...] (MINUTES may be 0.5)
# BUILD=folder picks the clang build (default build/fuzz); CORES a taskset
# list (default 4-14). Each target's corpus grows in BUILD/fuzz-work.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:?usage: $0 MINUTES [TARGET...]}
shift
build=${BUILD:-$root/build/fuzz}
cores=${CORES:-4-14}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(cas_image tsx_image disk_formats rom_layout lay_out
  riff_reader sound_file tape_reader command_line key_bytes)

cmake -S "$root" -B "$build" -G Ninja -DQEL_FUZZ=ON -DQEL_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
taskset -c "$cores" cmake --build "$build" --target qel_fuzz >/dev/null
work=$build/fuzz-work
python3 "$root/fuzz/make_corpus.py" "$work/seeds"

# The cores one by one, from a list such as 4-14 or 2,5-7.
core_list=()
IFS=, read -ra ranges <<<"$cores"
for range in "${ranges[@]}"; do
  first=${range%-*}
  last=${range#*-}
  for ((core = first; core <= last; core++)); do core_list+=("$core"); done
done

seconds=$(awk -v m="$minutes" 'BEGIN { printf "%d", m * 60 }')
# libFuzzer takes 0 for no end.
[ "$seconds" -gt 0 ] || { echo "$0: MINUTES must come to a second at least" >&2; exit 2; }
# ASan's quarantine of freed memory would count against the 256 MiB that
# an input may take; a small one still finds uses after free.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
running=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  corpus=$work/corpus/$target
  artifacts=$work/artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  cp -n "$work/seeds/$target"/* "$corpus"/
  regressions=()
  [ -d "$root/fuzz/regressions/$target" ] && regressions=("$root/fuzz/regressions/$target")
  if [ "$running" -ge "${#core_list[@]}" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  taskset -c "${core_list[$((i % ${#core_list[@]}))]}" "$build/fuzz/${target}_fuzz" \
    -max_total_time="$seconds" -timeout=1 -rss_limit_mb=256 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" "${regressions[@]}" >"$work/$target.log" 2>&1 &
  running=$((running + 1))
done
wait || true

printf '%-14s %12s %7s %7s  %s\n' target executions cov ft failed
for target in "${targets[@]}"; do
  log=$work/$target.log
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
  failed=$(find "$work/artifacts/$target" -type f | wc -l)
  printf '%-14s %12s %7s %7s  %s\n' "$target" "${executions:-?}" "${cov:-?}" "${ft:-?}" "$failed"
done
