#!/usr/bin/env bash
# The page's figures (not tests): the first sound after Play for a 32 KiB
# ROM's tape, the page's size as gzip -9 sends it, and the CPU of chromium
# during a play against the console program's through the same private
# PulseAudio server (tests/web/web_env.sh). Needs tools/web.sh build and the
# Linux build (BUILD=folder, default build/linux).
#   bench/web.sh            (RUNS=n first-sound runs, default 5; SECONDS_PLAYED, default 20)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/linux}
site=${QEL_BUILD_DIR:-$root/build}/web
runs=${RUNS:-5}
played=${SECONDS_PLAYED:-20}
source "$root/tests/e2e/sound_env.sh"
source "$root/tests/web/web_env.sh"

echo "## The page's size"
total=0 packed=0
for file in "$site"/*; do
  size=$(stat -c %s "$file")
  gz=$(gzip -9 -c "$file" | wc -c)
  printf '%-22s %8d bytes, %7d gzip -9\n' "$(basename "$file")" "$size" "$gz"
  total=$((total + size)) packed=$((packed + gz))
done
printf '%-22s %8d bytes, %7d gzip -9\n' "all" "$total" "$packed"

# A 32 KiB ROM at 4000h: "AB", its start, then bytes of no pattern.
python3 -c 'import random, sys; random.seed(1); sys.stdout.buffer.write(b"AB\x10\x40" + bytes(random.randrange(256) for _ in range(32764)))' \
  >"$work/GAME32.ROM"
qel_page_start || exit 1
probe() { PYTHONDONTWRITEBYTECODE=1 QEL_SOUND_SINK=$qel_web_sink /usr/bin/python3 "$root/bench/web_probe.py" "$page_url" "$work" "$@"; }

echo "## The first sound (32 KiB ROM, 1200 baud)"
probe first-sound "$work/GAME32.ROM" "$runs"

echo "## CPU during a play of $played s (32 KiB ROM, 1200 baud)"
probe cpu "$work/GAME32.ROM" "$played"
# The console program through the same server: ALSA's default reaches it
# through the pulse plugin. Its own CPU over the same seconds of play.
timeout -s INT "$played" /usr/bin/time -f '%U %S' -o "$work/time.txt" "$build/qelbsave" "$work/GAME32.ROM" \
  >/dev/null 2>"$work/console.log"
read -r user system < <(tail -n 1 "$work/time.txt") 2>/dev/null || { tail -3 "$work/console.log"; exit 1; }
python3 -c "import sys; u, s, t = map(float, sys.argv[1:]); print(f'qelbsave: {100 * (u + s) / t:.2f} % of one core over {t:.0f} s of play')" \
  "$user" "$system" "$played"
