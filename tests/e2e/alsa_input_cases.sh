#!/bin/bash
# Records through the ALSA sound input (alsa_input_check) from a private
# sound server's null sink monitor while a square wave is played into the
# sink, and lets the check judge what it recorded.
#
# Usage: alsa_input_cases.sh CASE CHECK
#   CASE   pulseaudio  a private PulseAudio, played with paplay
#          pipewire    a private PipeWire, played with pw-play
#   CHECK  the alsa_input_check program
set -u
case=$1 check=$2
here=$(dirname "$(realpath "$0")")
source "$here/sound_env.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/qel-input.XXXXXX")
player=
cleanup() {
  [[ -n $player ]] && kill "$player" 2>/dev/null
  qel_servers_stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The tape's square wave: 1200 Hz (a 0 bit), half of full scale, at 48000 Hz
# (40 samples a period), for tone_seconds, inside a recording of
# record_seconds that starts before it.
rate=48000 hz=1200 level=0.5 tone_seconds=2 record_seconds=4
# Recorded at another rate than the sink's: through the plug layer.
record_rate=44100
lead_in=0.5
run_limit=30

python3 - "$work/square.wav" "$rate" "$hz" "$level" "$tone_seconds" <<'PY' || fail "no square wave"
import struct, sys, wave
path, rate, hz, level, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
half = rate // hz // 2
high = round(level * 32768)
frames = b"".join(struct.pack("<h", high if (i // half) % 2 == 0 else -high) for i in range(int(rate * seconds)))
with wave.open(path, "wb") as out:
    out.setnchannels(1); out.setsampwidth(2); out.setframerate(rate); out.writeframes(frames)
PY

case $case in
  pulseaudio)
    qel_sound_start "$work" "$rate" || fail "no sound server"
    sink=$QEL_SOUND_SINK
    play() { paplay -d "$sink" "$work/square.wav"; } ;;
  pipewire)
    qel_pipewire_start "$work" || fail "no sound server"
    sink=$qel_pipewire_sink
    play() { pw-play --target "$sink" "$work/square.wav"; } ;;
  *) echo "unknown case $case" >&2; exit 2 ;;
esac
# ALSA's default reaches the server through the pulse plugin; the client
# library records from this source when none is named.
export PULSE_SOURCE=$sink.monitor

timeout "$run_limit" "$check" "$record_rate" "$record_seconds" "$hz" "$level" "$tone_seconds" \
  >"$work/report.txt" 2>&1 &
recorder=$!
tries=0
until grep -q recording "$work/report.txt"; do
  qel_alive "$recorder" || fail "recorder: $(cat "$work/report.txt")"
  (( ++tries > 100 )) && fail "the recorder did not start"
  sleep 0.05
done
sleep "$lead_in"
play & player=$!
wait "$player" || fail "the player failed"
player=
wait "$recorder"
status=$?
cat "$work/report.txt"
(( status == 0 )) || fail "the recording does not hold the tone"
