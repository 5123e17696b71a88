#!/bin/bash
# Plays a file with the Windows program under wine on a terminal (a tmux pane
# of the test's own, wine's console) into a PulseAudio null sink, types
# Ctrl-C in the middle of the play, and checks that the program ended at
# once with status 130, as on Linux, and without unloading wine's sound driver:
# the system's exit unloads it with the driver's threads inside it. Ending
# those threads one by one, as wine's TerminateProcess does, now and then
# killed the process with a segmentation fault (status 139) instead.
#
# Usage: wine_ctrl_c.sh PREFIX WINDOWS_EXE
set -u
prefix=$(realpath "$1") windows_exe=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/wine_env.sh"
source "$here/sound_env.sh"
source "$here/terminal_env.sh"

control_c_status=130
# Well into the sound, past wine's start and the device's opening.
key_after_s=4
# How long the end may take after the key.
end_limit_s=2
wait_limit_s=30
columns=100
rows=8

work=$(mktemp -d "${TMPDIR:-/tmp}/qel-wine-ctrl-c.XXXXXX")
cleanup() {
  qel_term_stop
  qel_sound_stop
  rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# 400 bytes at 1200 baud: far longer than the wait for the key.
python3 -c 'import sys; sys.stdout.buffer.write(bytes((i * 37) % 256 for i in range(400)))' \
  > "$work/long.bin"
{
  echo "cd '$work' || exit"
  # The loader's trace tells which libraries the exit unloads.
  printf '%q ' env WINEDEBUG=-all,+module wine "$windows_exe" long.bin 1 20
  echo "> out.bin 2> err.txt"
  echo 'echo $? > status.txt'
  echo "exec sleep 600"
} > "$work/pane.sh"

qel_wine_use "$prefix"
qel_sound_start "$work/sound" || { echo "FAIL: no sound server"; exit 2; }
qel_term_start "$work" $columns $rows "$work/pane.sh" || { echo "FAIL: no terminal"; exit 2; }
sleep "$key_after_s"
[[ -e $work/status.txt ]] && fail "the play ended before the key"
qel_term_keys C-c
typed=$(date +%s%N)
for (( tries = wait_limit_s * 10; tries > 0; --tries )); do
  [[ -s $work/status.txt ]] && break
  sleep 0.1
done
took_ms=$(( ($(date +%s%N) - typed) / 1000000 ))
status=$(cat "$work/status.txt" 2>/dev/null)

[[ $status == "$control_c_status" ]] || fail "exit status '$status', not $control_c_status"
(( took_ms <= end_limit_s * 1000 )) || fail "ended $took_ms ms after the key"
grep -q 'winepulse.drv",PROCESS_DETACH' "$work/err.txt" && fail "the exit unloaded wine's sound driver"
if (( failed != 0 )); then
  echo "--- stderr, without the loader's trace:"; grep -v ":module:" "$work/err.txt" | head -20
  exit 1
fi
echo "ok: ended $took_ms ms after Ctrl-C, status $status"
