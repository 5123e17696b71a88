#!/bin/bash
# Plays a file with the Windows program under wine into a PulseAudio null sink
# and checks that the capture holds, byte for byte, the stream that the Linux
# program of the same name writes for the same file and settings; that the run
# lasted at least the recording's play time; that it printed only the banner;
# that it ended with status 0; and that it ended without unloading wine's
# sound driver, whose unload at the exit disconnects it from the server while
# its own thread is being killed.
#
# Wine's pulse driver, when the machine is busy, now and then comes late to
# the sound server, which plays silence and then the rest of the stream. A
# capture that holds the whole stream but with such gaps is played once more;
# any other difference, a crash among them, fails at once.
#
# Usage: wine_playback.sh PREFIX WINDOWS_EXE LINUX_PROGRAM TAPE_TOOL FILE [RATE [VOLUME]]
#   QEL_PLAY_OPTIONS  options for both programs, before FILE (e.g. --turbo)
#   FILE       the file to play, or "none" for a run that takes none (--check)
#   PREFIX     a wine prefix made by qel_wine_start (wine_env.sh)
#   TAPE_TOOL  the tests' tape_tool, whose "find" locates the stream in a capture
set -u
prefix=$(realpath "$1") windows_exe=$(realpath "$2") linux_program=$(realpath "$3")
tool=$(realpath "$4") file=$5
[[ $file == none ]] || file=$(realpath "$file")
shift 5
settings=("$@")
read -ra options <<< "${QEL_PLAY_OPTIONS:-}"
here=$(dirname "$(realpath "$0")")
source "$here/wine_env.sh"
source "$here/sound_env.sh"

# The null sink's format, which the program's first candidate rate matches.
sink_rate=48000
# Capture time beyond the recording: for wine to start before its first
# sample, and for the end of the stream to reach the sink.
start_allowance_seconds=4
tail_seconds=1

work=$(mktemp -d "${TMPDIR:-/tmp}/qel-wine-play.XXXXXX")
cleanup() {
  qel_servers_stop
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 2
inputs=()
if [[ $file != none ]]; then
  cp "$file" input.bin || exit 2
  inputs=(input.bin)
fi

# The expected stream: the Linux program through ALSA's file plugin.
printf 'pcm.!default { type file slave.pcm { type null } file "%s" format "raw" perm 0644 }\n' \
  "$work/expected.raw" > asound.conf
ALSA_CONFIG_PATH=$work/asound.conf "$linux_program" "${options[@]}" "${inputs[@]}" "${settings[@]}" > /dev/null
expected_bytes=$(wc -c < expected.raw)
if [[ $expected_bytes -eq 0 ]]; then echo "FAIL: the Linux program wrote no samples"; exit 1; fi

# A private sound server (qel_sound_start), found by wine through XDG_RUNTIME_DIR.
start_server() {
  qel_sound_start "$work/sound" "$sink_rate" || { echo "FAIL: sound server did not start"; exit 2; }
}

failed=0
fail() { echo "FAIL: $*"; failed=1; }
qel_wine_use "$prefix"
# Captured by byte count: a killed recorder loses what it has not written yet.
capture_seconds=$((expected_bytes / sink_rate + 1 + start_allowance_seconds + tail_seconds))
max_attempts=2
for attempt in $(seq "$max_attempts"); do
  start_server
  qel_sound_capture_start capture.raw "$capture_seconds"
  sleep 0.5

  started=$(date +%s%N)
  # The loader's trace tells which libraries the exit unloads.
  WINEDEBUG=-all,+module qel_wine_run "$windows_exe" "${options[@]}" "${inputs[@]}" "${settings[@]}" > out.bin 2> err.txt
  status=$?
  elapsed_ms=$((($(date +%s%N) - started) / 1000000))
  qel_sound_capture_wait
  qel_sound_stop

  "$tool" find capture.raw expected.raw > find.txt
  found=$?
  [[ $found -eq 3 && $attempt -lt $max_attempts ]] || break
  echo "attempt $attempt: wine's driver left gaps in the sound; once more"
  cat find.txt
done

[[ $status -eq 0 ]] || fail "exit status $status, not 0"
grep -q 'winepulse.drv",PROCESS_DETACH' err.txt && fail "the exit unloaded wine's sound driver"

# Only the banner: one line, CR LF once.
[[ $(head -c 3 out.bin) == QEL && $(tr -cd '\n' < out.bin | wc -c) -eq 1 &&
   $(tr -cd '\r' < out.bin | wc -c) -eq 1 && $(tail -c 2 out.bin | od -An -tx1 | tr -d ' ') == 0d0a ]] ||
  { fail "printed more or other than the banner"; od -c out.bin | head; }

if [[ $found -ne 0 ]]; then
  fail "capture differs from the expected stream"
  cat find.txt
  [[ -n ${QEL_KEEP_CAPTURE:-} ]] && cp capture.raw expected.raw "$QEL_KEEP_CAPTURE/"
fi

# Played in real time, and not ended before the device had played it all.
play_ms=$((expected_bytes * 1000 / sink_rate))
[[ $elapsed_ms -ge $play_ms ]] || fail "run took $elapsed_ms ms, less than the $play_ms ms it plays"

if [[ $failed -ne 0 ]]; then
  echo "--- stderr, without the loader's trace:"; grep -v ":module:" err.txt | head -20
  exit 1
fi
echo "ok: $expected_bytes samples bit-exact, run $elapsed_ms ms for $play_ms ms of sound"
