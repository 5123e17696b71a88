#!/bin/bash
# Runs alsa_layer_check (the ALSA sound port on its own) against one kind
# of ALSA "default" and checks what came out.
#
# Usage: alsa_layer_cases.sh CASE CHECK TAPE_TOOL
#   CASE   null_sink    through a private PulseAudio null sink: the capture
#                       holds the stream byte for byte, played in real time
#          discard      through the null sink, a stream whose queue is
#                       dropped while it plays: what follows plays whole
#          discard_pipewire  the same through PipeWire's PulseAudio server
#          file_plugin  through ALSA's file plugin: the file is the stream
#          no_device    no ALSA device: every rate refused with ALSA's text
#          server_lost  the server stops mid-stream: the port reports the
#                       failure promptly instead of waiting for ever
#   CHECK  the alsa_layer_check program
#   TAPE_TOOL  the tests' tape_tool, whose "find" locates the stream in a capture
set -u
case=$1 check=$2 tool=$3
here=$(dirname "$(realpath "$0")")
source "$here/sound_env.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/qel-alsa.XXXXXX")
trap qel_sound_cleanup EXIT

# Capture: the player starts after a lead-in of silence and must be done
# well before the capture ends (its stream is about 1.8 s).
capture_seconds=4
lead_in=0.5
# No run may hang the suite.
run_limit=30

fail() { echo "FAIL: $*" >&2; exit 1; }

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# The value of field $1 in a "name=value ..." line $2.
field() { sed -n "s/.*\\b$1=\\([0-9]*\\).*/\\1/p" <<<"$2"; }

case $case in
  null_sink)
    qel_sound_start "$work" || fail "no sound server"
    qel_sound_capture_start "$work/capture.raw" "$capture_seconds"
    sleep "$lead_in"
    report=$(timeout "$run_limit" "$check" play "$work/expected.raw") || fail "player: $report"
    echo "$report"
    qel_sound_capture_wait
    "$tool" find "$work/capture.raw" "$work/expected.raw" || fail "capture differs"
    stream_ms=$(field stream_ms "$report") elapsed_ms=$(field elapsed_ms "$report")
    # Loose: it must not return before the sound has been played (nor much later).
    (( elapsed_ms * 10 >= stream_ms * 8 )) || fail "played ${stream_ms} ms of sound in ${elapsed_ms} ms"
    (( elapsed_ms <= stream_ms + 3000 )) || fail "took ${elapsed_ms} ms for ${stream_ms} ms of sound"
    ;;
  discard | discard_pipewire)
    if [[ $case == discard ]]; then
      qel_sound_start "$work" || fail "no sound server"
      qel_sound_capture_start "$work/capture.raw" "$capture_seconds"
    else
      qel_pipewire_start "$work" || fail "no PipeWire"
      qel_pipewire_capture_start "$work/capture.raw" "$capture_seconds"
    fi
    sleep "$lead_in"
    report=$(timeout "$run_limit" "$check" discard "$work/expected.raw") || fail "player: $report"
    echo "$report"
    qel_sound_capture_wait
    # The second half whole and exact, after less than the whole first half.
    python3 - "$work/capture.raw" "$work/expected.raw" "$(field written "$report")" <<'PY' ||
import sys
capture, after = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
half = int(sys.argv[3]) - len(after)
at = capture.find(after[:256])
if at < 0 or capture[at:at + len(after)] != after:
    sys.exit("FAIL: the second half is not in the capture whole")
# Of the first half, what was heard: the stream holds neither the centre
# line nor the zero bytes that PipeWire pads with, so silence before, after
# or at the drop does not count, however long the restart took.
heard = at - capture.count(0x80, 0, at) - capture.count(0x00, 0, at)
if heard >= half:
    sys.exit(f"FAIL: {heard} samples heard before the second half: nothing was dropped of {half}")
print(f"heard {heard} of the first half's {half} samples, then the second half whole")
PY
      fail "the part after the drop"
    ;;
  file_plugin)
    qel_alsa_file_default "$work" "$work/out.raw"
    report=$(timeout "$run_limit" "$check" play "$work/expected.raw") || fail "player: $report"
    echo "$report"
    cmp "$work/out.raw" "$work/expected.raw" || fail "the file differs from the stream"
    ;;
  no_device)
    qel_alsa_no_device "$work"
    report=$(timeout "$run_limit" "$check" refuse) || fail "an open succeeded: $report"
    # ALSA's text for an undefined "default" (-ENOENT), at every rate in order.
    expected=$'48000: No such file or directory\n44100: No such file or directory\n32000: No such file or directory\n16000: No such file or directory\n8000: No such file or directory'
    [[ $report == "$expected" ]] || fail "got: $report"
    echo "$report"
    ;;
  server_lost)
    qel_sound_start "$work" || fail "no sound server"
    timeout "$run_limit" "$check" until-failure >"$work/report.txt" 2>&1 &
    player=$!
    tries=0
    until grep -q playing "$work/report.txt"; do
      (( ++tries > 100 )) && fail "player did not start: $(cat "$work/report.txt")"
      sleep 0.05
    done
    sleep 1
    lost=$(now_ms)
    kill -KILL "$QEL_SOUND_PID"; wait "$QEL_SOUND_PID" 2>/dev/null; QEL_SOUND_PID=
    wait "$player"; status=$?
    took=$(( $(now_ms) - lost ))
    cat "$work/report.txt"
    (( status == 0 )) || fail "player status $status"
    grep -q '^failed: ' "$work/report.txt" || fail "no failure reported"
    # Loose: about one health check of the player, not for ever.
    (( took <= 2000 )) || fail "the failure took ${took} ms to show"
    echo "failure shown ${took} ms after the server was lost"
    ;;
  *) fail "unknown case $case" ;;
esac
echo PASS
