#!/bin/bash
# Plays a file with the Windows program under wine on a terminal (a tmux
# pane of the test's own, which wine makes the program's console) into a
# PulseAudio null sink, and checks the progress line or its absence. Keys
# are not tested here: wine's console over a terminal hands the program no
# key events.
#
# Usage: wine_terminal.sh PREFIX WINDOWS_EXE LINUX_PROGRAM TAPE_TOOL CASE
#   CASE  line        standard error on the console: what to type above the
#                     line; the line advances,
#                     reaches 100 % and is left complete with a newline; the
#                     capture is the Linux program's stream sample for sample
#                     (the line's reads of the played position change nothing)
#         redirected  standard error to a file: nothing written to it,
#                     nothing drawn, the capture as exact
# Each also checks the status (0) and that only the banner was printed. As in
# wine_playback.sh, a play with gaps from wine's driver is run once more; a
# crash at the end (status 139) fails.
set -u
prefix=$(realpath "$1") windows_exe=$(realpath "$2") linux_program=$(realpath "$3")
tool=$(realpath "$4") case=$5
here=$(dirname "$(realpath "$0")")
source "$here/wine_env.sh"
source "$here/sound_env.sh"
source "$here/terminal_env.sh"

sample_rate=48000
# Capture beyond the recording: wine's start, and the end reaching the sink.
allowance_seconds=6
wait_limit_s=60
columns=100
rows=8

work=$(mktemp -d "${TMPDIR:-/tmp}/qel-wine-terminal.XXXXXX")
cleanup() {
  qel_term_stop
  [[ -n ${QEL_CAPTURE_PID:-} ]] && kill "$QEL_CAPTURE_PID" 2>/dev/null
  qel_sound_stop
  rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# 200 bytes of every value at 2400 baud: about 10.5 s.
python3 -c 'import sys; sys.stdout.buffer.write(bytes((i * 37) % 256 for i in range(200)))' \
  > "$work/small.bin"
settings=(2 20)

# The expected stream: the Linux program through ALSA's file plugin.
qel_alsa_file_default "$work" "$work/expected.raw"
(cd "$work" && "$linux_program" small.bin "${settings[@]}" > /dev/null 2>&1)
unset ALSA_CONFIG_PATH
expected_bytes=$(wc -c < "$work/expected.raw")
(( expected_bytes > 0 )) || { echo "FAIL: the Linux program wrote no samples"; exit 1; }

case $case in
  line) redirect="" ;;
  redirected) redirect="2> err.txt" ;;
  *) echo "unknown case $case"; exit 2 ;;
esac
{
  echo "cd '$work' || exit"
  printf '%q ' wine "$windows_exe" small.bin "${settings[@]}"
  echo "> out.bin $redirect"
  echo 'echo $? > status.txt'
  echo "echo END-OF-RUN"
  echo "exec sleep 600"
} > "$work/pane.sh"

qel_wine_use "$prefix"
max_attempts=2
for attempt in $(seq "$max_attempts"); do
  rm -f "$work"/{status.txt,out.bin,err.txt,percents.txt}
  qel_sound_start "$work/sound" || { echo "FAIL: no sound server"; exit 2; }
  qel_sound_capture_start "$work/capture.raw" $(( expected_bytes / sample_rate + allowance_seconds ))
  sleep 0.5
  qel_term_start "$work" $columns $rows "$work/pane.sh" || { echo "FAIL: no terminal"; exit 2; }
  # The percentages the screen shows until the program has ended.
  for (( tries = wait_limit_s * 10; tries > 0; --tries )); do
    [[ -s $work/status.txt ]] && break
    qel_term_screen | sed -n 's/.* \([0-9]\{1,3\}\)%.*/\1/p' | tail -1 >> "$work/percents.txt"
    sleep 0.1
  done
  qel_sound_capture_wait
  qel_term_screen > "$work/screen.txt"
  qel_term_stop
  qel_sound_stop
  status=$(cat "$work/status.txt" 2>/dev/null)
  "$tool" find "$work/capture.raw" "$work/expected.raw" > "$work/find.txt"
  found=$?
  [[ $found -eq 3 && $attempt -lt $max_attempts ]] || break
  echo "attempt $attempt: wine's driver left gaps in the sound; once more"
  cat "$work/find.txt"
done

[[ $status == 0 ]] || fail "exit status '$status', not 0"
out=$work/out.bin
[[ $(head -c 3 "$out") == QEL && $(tr -cd '\n' < "$out" | wc -c) -eq 1 &&
   $(tr -cd '\r' < "$out" | wc -c) -eq 1 && $(tail -c 2 "$out" | od -An -tx1 | tr -d ' ') == 0d0a ]] ||
  { fail "printed more or other than the banner"; od -c "$out" | head; }
[[ $found -eq 0 ]] || { fail "capture differs from the expected stream"; cat "$work/find.txt"; }

percents=$(sort -n -u "$work/percents.txt" | tr '\n' ' ')
case $case in
  line)
    sort -n -c "$work/percents.txt" 2>/dev/null || fail "the percentage went back: $(tr '\n' ' ' < "$work/percents.txt")"
    (( $(sort -n -u "$work/percents.txt" | wc -l) >= 3 )) || fail "the line did not advance: $percents"
    # Above the line, what to type for the program (the catalogue's text
    # ends in the command), then the keys' line where the console's input
    # is taken for keys.
    sed -n 1p "$work/screen.txt" | grep -Eq ": CLOAD" ||
      { fail "the first row is not what to type"; head -3 "$work/screen.txt"; }
    row=2
    sed -n 2p "$work/screen.txt" | grep -qF -- '  <- -> ' && row=3
    sed -n "${row}p" "$work/screen.txt" | grep -Eq " 100%  end$" ||
      { fail "the last line is not at 100 % and the end"; head -4 "$work/screen.txt"; }
    [[ $(sed -n "$(( row + 1 ))p" "$work/screen.txt") == END-OF-RUN ]] ||
      { fail "the line was not ended by a newline"; head -3 "$work/screen.txt"; }
    echo "the line showed: $percents"
    ;;
  redirected)
    [[ -s $work/err.txt ]] && { fail "wrote to standard error"; od -c "$work/err.txt" | head -4; }
    [[ -z $percents ]] || fail "drew a line on the console: $percents"
    [[ $(sed -n 1p "$work/screen.txt") == END-OF-RUN ]] ||
      { fail "the console shows more than the script's mark"; head -3 "$work/screen.txt"; }
    ;;
esac
(( failed == 0 )) || exit 1
echo "ok: $case, $expected_bytes samples bit-exact"
