#!/bin/bash
# Records through the sound input (sound_input_check) from a private sound
# server's null sink monitor while a square wave is played into the sink,
# and lets the check judge what it recorded.
#
# Usage: sound_input_cases.sh CASE CHECK [PREFIX]
#   CASE   pulseaudio  ALSA's input, a private PulseAudio, played with paplay
#          pipewire    ALSA's input, a private PipeWire, played with pw-play
#          server-lost ALSA's input, the PulseAudio server killed while it
#                      records: the input must report the failure, with the
#                      system's text, within failure_limit_ms
#          wine        winmm's wave-in under wine, through wine's pulse
#                      driver, a private PulseAudio, played with paplay
#          wine-server-lost  the same, the server killed while it records:
#                      the input must report the failure in time
#          wine-stall  the same, not read for a while: the input must report
#                      the samples lost, once (ALSA's pulse plugin reports
#                      none: the server drops what its client does not take)
#   CHECK  the sound_input_check program (the Windows one for wine)
#   PREFIX for wine: a prefix made by qel_wine_start (wine_env.sh)
set -u
case=$1 check=$2 prefix=${3:-}
here=$(dirname "$(realpath "$0")")
source "$here/sound_env.sh"
source "$here/wine_env.sh"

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
# A read waits at most 200 ms; ALSA's plugin sees the closed socket at
# once, winmm's input a device that has gone quiet after 2 s.
failure_limit_ms=3000
# No run may hang the suite; wine takes seconds to start a program.
run_limit=40
start_polls=400

python3 - "$work/square.wav" "$rate" "$hz" "$level" "$tone_seconds" <<'PY' || fail "no square wave"
import struct, sys, wave
path, rate, hz, level, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
half = rate // hz // 2
high = round(level * 32768)
frames = b"".join(struct.pack("<h", high if (i // half) % 2 == 0 else -high) for i in range(int(rate * seconds)))
with wave.open(path, "wb") as out:
    out.setnchannels(1); out.setsampwidth(2); out.setframerate(rate); out.writeframes(frames)
PY

recorder_command=(timeout "$run_limit" "$check")
case $case in
  pulseaudio | server-lost | wine*)
    qel_sound_start "$work" "$rate" || fail "no sound server"
    sink=$QEL_SOUND_SINK
    play() { paplay -d "$sink" "$work/square.wav"; } ;;&
  wine*)
    qel_wine_use "$(realpath "$prefix")"
    # wine itself, as qel_wine_run runs it, so that the limit holds.
    recorder_command=(timeout "$run_limit" wine "$check") ;;
  pulseaudio | server-lost) ;;
  pipewire)
    qel_pipewire_start "$work" || fail "no sound server"
    sink=$qel_pipewire_sink
    play() { pw-play --target "$sink" "$work/square.wav"; } ;;
  *) echo "unknown case $case" >&2; exit 2 ;;
esac
# ALSA's default reaches the server through the pulse plugin, and wine's
# driver through its own client: each records from the server's default.
pactl set-default-source "$sink.monitor" || fail "no monitor of $sink"

check_args=(tone "$record_rate" "$record_seconds" "$hz" "$level" "$tone_seconds")
[[ $case == wine-stall ]] && check_args=(stall "$record_rate")
[[ $case == *server-lost ]] && check_args=(until-failure "$record_rate")
"${recorder_command[@]}" "${check_args[@]}" \
  >"$work/report.txt" 2>&1 &
recorder=$!
tries=0
until grep -q recording "$work/report.txt"; do
  qel_alive "$recorder" || fail "recorder: $(cat "$work/report.txt")"
  (( ++tries > start_polls )) && fail "the recorder did not start"
  sleep 0.05
done
if [[ $case == *server-lost ]]; then
  sleep "$lead_in"
  lost=$(date +%s%N)
  kill -KILL "$QEL_SOUND_PID"
  wait "$QEL_SOUND_PID" 2>/dev/null
  QEL_SOUND_PID=
  wait "$recorder"
  status=$?
  taken_ms=$(( ($(date +%s%N) - lost) / 1000000 ))
  cat "$work/report.txt"
  (( status == 0 )) || fail "no failure reported"
  (( taken_ms <= failure_limit_ms )) || fail "the failure took ${taken_ms} ms to show"
  echo "failure shown ${taken_ms} ms after the server went"
  exit 0
fi
if [[ ${check_args[0]} == tone ]]; then
  sleep "$lead_in"
  play & player=$!
  wait "$player" || fail "the player failed"
  player=
fi
wait "$recorder"
status=$?
cat "$work/report.txt"
(( status == 0 )) || fail "the recording does not hold the tone"
