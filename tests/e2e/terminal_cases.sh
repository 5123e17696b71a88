#!/bin/bash
# Runs the built Linux programs on a terminal (a tmux pane of the test's own)
# and checks the progress line and the keys.
#
# Usage: terminal_cases.sh CASE BIN_DIR TAPE_TOOL
#   CASE  line-pause  through a PulseAudio null sink: the line appears,
#                     advances, is redrawn in place at most ten times a
#                     second within the width, reaches 100 % and is left
#                     complete with a newline; a Space during the first block
#                     pauses at the next block start, a Space 1.5 s after the
#                     line says "paused" resumes, its time standing still
#                     meanwhile: the capture is the
#                     recording with that block's silence longer by whole
#                     pause units, at least the 1.5 s, and every other sample
#                     as it was; the terminal's mode is as before; above
#                     the line, written before it, what to type (CLOAD)
#         stop        q, Escape and Ctrl-C while the tape plays: q and Escape
#                     stop it within a second with the stop message (on the
#                     terminal, standard error, after the line) and status 3, the sound a part of the recording from its
#                     start; Ctrl-C ends the program by its signal; the mode
#                     is given back every time
#         tsx-stop    a TSX image that stops the tape between two tones of 2 s:
#                     the stop waits for Space as a pause, and the line counts
#                     it so, no part of the tape: every draw's total is the
#                     tones' 4 s, and after Space the line shows the tone
#         later-file  a two-file CAS image: the line names the second
#                     file's command (BLOAD"CAS:",R) while its pause, tone
#                     and header play, and at no other time
#         narrow      a pane of 40 columns, then of 24: the line is cut short
#                     of the last column and never scrolls the screen
#         skip        a three-file CAS through a PulseAudio null sink: the keys'
#                     line above the progress line; Right in the first file's
#                     block gap moves the line to file 2 (its time forward by
#                     the rest of file 1 and the pause), Left in file 2's
#                     back to its start, Left twice back to file 1, Home in
#                     file 1's to 0:00; the capture holds one., two., two.,
#                     one., one., two., three. in turn, each header after a
#                     whole long tone, and from Home on the recording sample
#                     for sample
#         suspend     Ctrl-Z in the middle of a play, under a shell with job
#                     control: the program stops with the terminal's mode
#                     given back; after fg the MSX would have missed the
#                     sound, so the play ends at once with the gap message
#                     and status 1, the mode as before
#         redirected  through ALSA's file plugin: standard error redirected
#                     (keys still on the terminal): nothing on it, the banner
#                     alone on standard output, the recording as without a
#                     terminal; standard input not a terminal: the line alone
#                     on the terminal, no key waited for
set -u
case=$1 bin=$(realpath "$2") tool=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d "${TMPDIR:-/tmp}/qel-terminal.XXXXXX")
source "$here/program_env.sh"
source "$here/terminal_env.sh"
cleanup() {
  qel_term_stop
  [[ -n ${QEL_CAPTURE_PID:-} ]] && kill "$QEL_CAPTURE_PID" 2>/dev/null
  qel_sound_stop
  rm -rf "$work"
}
trap cleanup EXIT

# The pane's size where the case does not set its own.
columns=100
rows=12
# Every play but the skip case's: qelcsave, 200 bytes at 2400 baud, volume 20; about 10.5 s, of
# which 0.9 s of data at the end.
program=qelcsave
settings=(2 20)
# The longest wait for anything the program must show or do.
wait_limit_s=30
# Stopping "within a second", from the key to the end of the process.
stop_limit_ms=1000
# The pause: resumed this long after the line first says "paused".
pause_s=1.5
# A pause goes on in units of 20 ms, 960 samples at 48000 Hz.
pause_unit=960
# What a pause may add beyond pause_s: what the ring and the device hold
# ahead of the speaker, the line's and the test's polling, a loaded machine.
pause_slack_s=3

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# shellcheck disable=SC2059 # the catalogue text is the format
banner_of() { printf -v BANNER "$banner_text" "$1"; }
banner_of CSAVE
# On standard error, the terminal here, after the line.
stopped_text='ユーザーの操作で再生を中止しました'
# The keys, named above the progress line when both ends are the terminal.
keys_text='スペース 一時停止  q 中止  <- -> ファイル'

make_file "$work/small.bin" 200

# The recording without any terminal, through the file plugin.
render_stream() {
  play_to_file "$program" "$work/small.bin" "${settings[@]}" || fail "file plugin run: status $?"
  mv "$work/out.raw" "$work/stream.raw"
}

# The play as shell words, run in $work; the cases add its redirections.
play_command=$(printf '%q ' "$bin/$program" small.bin "${settings[@]}")

# Writes the pane's script: the terminal's mode before and after, the
# command line $1 (run in $work), its status, then a mark on the next row;
# it stays open so that the screen can be read. Ctrl-C ends the program, not
# the script: bash's own trap is not inherited by it.
pane_script() {
  # The keys' line is there unless standard input or standard error is
  # redirected.
  case $1 in *"< "* | *"2> "*) keys_line=0 ;; *) keys_line=1 ;; esac
  {
    echo "cd '$work' || exit"
    echo "trap : INT"
    echo "stty -g > before.txt"
    echo "$1"
    echo 'echo $? > status.txt'
    echo "stty -g > after.txt"
    echo "echo END-OF-RUN"
    echo "exec sleep 600"
  } > "$work/pane.sh"
}

# Starts the pane on the script, $1 columns wide.
start_pane() {
  rm -f "$work"/{status,before,after}.txt "$work/terminal.raw"
  qel_term_start "$work" "$1" "$rows" "$work/pane.sh" || fail "no terminal"
}

# Waits until the screen matches the extended regular expression $1.
await_screen() {
  local tries=$(( wait_limit_s * 20 ))
  while (( tries-- > 0 )); do
    qel_term_screen | grep -Eq "$1" && return 0
    sleep 0.05
  done
  fail "the screen never showed /$1/"; qel_term_screen | head -4
  return 1
}

# Waits until the program has ended (its status written).
await_end() {
  local tries=$(( wait_limit_s * 50 ))
  while (( tries-- > 0 )); do
    [[ -s $work/after.txt ]] && return 0
    sleep 0.02
  done
  fail "the program did not end"
  return 1
}

# The percentage the line shows on the screen now, or nothing.
shown_percent() { qel_term_screen | sed -n 's/.* \([0-9]\{1,3\}\)%.*/\1/p' | tail -1; }

# Waits until the line shows at least $1 %.
await_percent() {
  local tries=$(( wait_limit_s * 20 )) shown
  while (( tries-- > 0 )); do
    shown=$(shown_percent)
    [[ -n $shown ]] && (( shown >= $1 )) && return 0
    sleep 0.05
  done
  fail "the line never reached $1 %"
  return 1
}

check_mode_restored() {
  cmp -s "$work/before.txt" "$work/after.txt" ||
    fail "$1: the terminal's mode was $(cat "$work/before.txt"), is $(cat "$work/after.txt")"
}

check_status() {
  [[ $(cat "$work/status.txt") == "$2" ]] || fail "$1: status $(cat "$work/status.txt"), not $2"
}

# Where the progress line is: under the row on what to type for the first
# file, and under the keys' line, which must then be there.
line_row() {
  (( keys_line == 1 )) || { echo 2; return; }
  [[ $(sed -n 2p "$1") == "$keys_text" ]] || { fail "no keys line above the progress line"; head -3 "$1" >&2; }
  echo 3
}

# The screen after the run: the line on its row, ending as $2 says, and the
# script's mark on the row after it (the line ended with a newline), or with
# a message $3 the program wrote after the line (found in the pane's raw
# bytes, whatever the screen makes of its characters), on the row after that.
check_final_screen() {
  local label=$1 ending=$2 message=${3:-} row mark_row
  qel_term_screen > "$work/screen.txt"
  row=$(line_row "$work/screen.txt")
  mark_row=$(( row + 1 ))
  sed -n "${row}p" "$work/screen.txt" | grep -Eq "$ending" ||
    { fail "$label: the last line is not /$ending/"; head -4 "$work/screen.txt"; }
  if [[ -n $message ]]; then
    mark_row=$(( row + 2 ))
    grep -aqF "$message" "$work/terminal.raw" || fail "$label: no message after the line"
  fi
  [[ $(sed -n ${mark_row}p "$work/screen.txt") == END-OF-RUN ]] ||
    { fail "$label: the line was not ended by a newline"; head -3 "$work/screen.txt"; }
}

# After Ctrl-C the line stays as it was, not ended: the signal's default
# action ends the program, and a shell starts its prompt on a new line
# itself. Here the script's mark follows on the same row.
check_interrupted_screen() {
  qel_term_screen > "$work/screen.txt"
  sed -n "$(line_row "$work/screen.txt")p" "$work/screen.txt" | grep -Eq "%  (header|data|silence)END-OF-RUN$" ||
    { fail "$1: the line is not as it was"; head -3 "$work/screen.txt"; }
}

# What to type for the tokenized program (the catalogue's text, whatever
# its language, ends in the command): on the first row of the screen last
# read, and written before the line's first draw, so before the first sound.
check_typing_row() {
  grep -Eq ': CLOAD' <(sed -n 1p "$work/screen.txt") ||
    { fail "$1: the first row is not what to type"; head -3 "$work/screen.txt"; }
  python3 - "$work/terminal.raw" <<'EOF' || fail "$1: what to type came after the line"
import sys
text = open(sys.argv[1], "rb").read()
typed, line = text.find(b": CLOAD"), text.find(b"%")
if typed < 0 or line < 0 or typed > line:
    sys.exit(f"FAIL: the command at {typed}, the line's first draw at {line}")
EOF
}

# Reads the pane's raw bytes ($work/terminal.raw) as the line's draws: each
# starts with a carriage return. Checks that every draw fits within $1
# columns less one, that there were no more than ten a second over $2 ms
# (and one at the start and at the end), that the percentages never went
# back and ended at 100, that the states in $3 (comma-separated) were each
# shown, and that the time stood still while "paused" was; prints the number
# of draws and the percentages seen.
check_draws() {
  python3 - "$work/terminal.raw" "$1" "$2" "$3" <<'EOF'
import re, sys
raw, columns, elapsed_ms, states = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
text = open(raw, "rb").read().decode("ascii", "replace")
draws = [d.rstrip("\n").rstrip(" ") for d in text.split("\r")[1:] if "%" in d]
problems = []
for d in draws:
    if len(d) > columns - 1:
        problems.append(f"a draw of {len(d)} characters: {d!r}")
most = elapsed_ms * 10 // 1000 + 2
if len(draws) > most:
    problems.append(f"{len(draws)} draws in {elapsed_ms} ms, more than {most}")
percents = [int(m.group(1)) for d in draws for m in [re.search(r"(\d+)%", d)] if m]
if percents != sorted(percents):
    problems.append(f"the percentage went back: {percents}")
if not percents or percents[-1] != 100:
    problems.append(f"the line did not end at 100 %: {percents[-3:]}")
for state in filter(None, states.split(",")):
    if not any(d.endswith(state) for d in draws):
        problems.append(f"never showed {state!r}")
# A pause is not tape played: its time stands still.
paused = {re.search(r"(\d+)%", d).group(1) for d in draws if d.endswith(" paused")}
if len(paused) > 1:
    problems.append(f"the time went on while paused: {sorted(paused)}")
for p in problems:
    print("FAIL:", p)
print(f"{len(draws)} draws, percentages {sorted(set(percents))}")
sys.exit(1 if problems else 0)
EOF
}

# Checks that the capture $1 is the recording $2 with its one stretch of
# silence inside (the gap that starts the data block) longer by whole pause
# units, at least $3 s and at most $4 s more, and every other sample as it
# was; prints the pause.
check_paused_capture() {
  python3 - "$1" "$2" "$3" "$4" "$sample_rate" "$pause_unit" <<'EOF'
import sys
capture, stream = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
least, most, rate, unit = float(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
SILENCE = 0x80
# A stretch of silence is at least this long; a tone never holds the centre.
RUN = 100

def runs(data):
    found, i = [], 0
    while i < len(data):
        j = i
        while j < len(data) and data[j] == SILENCE:
            j += 1
        if j - i >= RUN:
            found.append((i, j - i))
        i = j + 1 if j == i else j
    return found

inner = [(s, n) for s, n in runs(stream) if s > 0 and s + n < len(stream)]
if len(inner) != 1:
    sys.exit(f"FAIL: the recording has {len(inner)} stretches of silence inside, not one")
gap, gap_length = inner[0]
start = next((i for i, b in enumerate(capture) if b != SILENCE), None)
if start is None:
    sys.exit("FAIL: the capture is silent")
heard = capture[start:]
if heard[:gap] != stream[:gap]:
    sys.exit("FAIL: the capture differs before the paused block")
end = gap
while end < len(heard) and heard[end] == SILENCE:
    end += 1
added = end - gap - gap_length
rest = stream[gap + gap_length:]
after = heard[end:]
if after[:len(rest)] != rest or any(b != SILENCE for b in after[len(rest):]):
    sys.exit("FAIL: the capture differs after the paused block")
if added % unit != 0:
    sys.exit(f"FAIL: the pause is {added} samples, not whole units of {unit}")
if not least * rate <= added <= most * rate:
    sys.exit(f"FAIL: the pause is {added / rate:.2f} s, not {least} to {most} s")
print(f"the block at sample {gap} paused for {added / rate:.2f} s; everything else bit-exact")
EOF
}

# Checks that the capture $1 holds the first part of recording $2 and
# nothing else, ending at least $3 s before the recording would have.
check_stopped_capture() {
  python3 - "$1" "$2" "$3" "$sample_rate" <<'EOF'
import sys
capture, stream = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
short, rate = float(sys.argv[3]), int(sys.argv[4])
heard = capture.strip(b"\x80")
if not heard or not stream.startswith(heard):
    sys.exit("FAIL: the capture is not the start of the recording")
if len(heard) > len(stream) - short * rate:
    sys.exit(f"FAIL: {len(heard) / rate:.2f} s of {len(stream) / rate:.2f} s played: it did not stop")
print(f"{len(heard) / rate:.2f} s of the recording played, from its start")
EOF
}

case $case in
  line-pause)
    render_stream
    stream_s=$(( $(wc -c < "$work/stream.raw") / sample_rate + 1 ))
    qel_sound_start "$work" || { fail "no sound server"; exit 1; }
    qel_sound_capture_start "$work/capture.raw" $(( stream_s + 2 + ${pause_s%.*} + pause_slack_s ))
    sleep 0.5
    pane_script "$play_command > stdout.bin"
    started=$(now_ms)
    start_pane $columns
    # During the long tone: the pause waits for the data block's start.
    await_percent 10 && qel_term_keys -l ' '
    await_screen "header \(pausing\)"
    if await_screen " paused$"; then
      sleep "$pause_s"
      qel_term_keys -l ' '
    fi
    await_end
    elapsed=$(( $(now_ms) - started ))
    qel_sound_capture_wait
    check_status "play" 0
    cmp -s "$work/stdout.bin" <(printf '%s' "$BANNER") || fail "printed more than the banner"
    check_mode_restored "play"
    check_final_screen "play" " 100%  end$"
    check_typing_row "play"
    check_draws $columns "$elapsed" "header,header (pausing),silence,paused,data,end" ||
      fail "the line's draws"
    check_paused_capture "$work/capture.raw" "$work/stream.raw" "$pause_s" \
      "$(( ${pause_s%.*} + 1 + pause_slack_s ))" || fail "the paused recording"
    ;;
  stop)
    render_stream
    qel_sound_start "$work" || { fail "no sound server"; exit 1; }
    # Each key, and what it must leave: status, printed text, the line's end.
    for key in q Escape C-c; do
      case $key in
        C-c) status=130 ;;
        *) status=3 ;;
      esac
      qel_sound_capture_start "$work/capture.raw" 6
      sleep 0.5
      pane_script "$play_command > stdout.bin"
      start_pane $columns
      await_percent 10
      pressed=$(now_ms)
      if [[ $key == q ]]; then qel_term_keys -l q; else qel_term_keys "$key"; fi
      await_end
      took=$(( $(now_ms) - pressed ))
      qel_sound_capture_wait
      echo "$key: ended $took ms after the key"
      (( took <= stop_limit_ms )) || fail "$key: ended $took ms after the key"
      check_status "$key" $status
      cmp -s "$work/stdout.bin" <(printf '%s' "$BANNER") ||
        { fail "$key: printed"; od -c "$work/stdout.bin" | tail -4; }
      no_cr "$work/stdout.bin"
      check_mode_restored "$key"
      if [[ $key == C-c ]]; then
        check_interrupted_screen "$key"
      else
        check_final_screen "$key" "%  stopped$" "$stopped_text"
      fi
      check_stopped_capture "$work/capture.raw" "$work/stream.raw" 3 || fail "$key: the sound"
      qel_term_stop
    done
    ;;
  tsx-stop)
    # 9602 pulses of 729 T-states are 2.0 s; the stop (a pause of 0) ends
    # the first tone's last pulse with a millisecond of its level.
    python3 -c "import sys; tone = bytes.fromhex('12d9028225')
sys.stdout.buffer.write(b'ZXTape!\x1a\x01\x15' + tone + bytes.fromhex('200000') + tone)" \
      > "$work/stop.tsx"
    qel_sound_start "$work" || { fail "no sound server"; exit 1; }
    pane_script "$(printf '%q ' "$bin/$program" stop.tsx) > stdout.bin"
    started=$(now_ms)
    start_pane $columns
    if await_screen " paused$"; then
      sleep 1
      qel_term_keys -l ' '
    fi
    await_end
    elapsed=$(( $(now_ms) - started ))
    check_status "tsx stop" 0
    check_mode_restored "tsx stop"
    check_final_screen "tsx stop" " 0:04/0:04 .* 100%  end$"
    check_draws $columns "$elapsed" "header,paused,end" || fail "the line's draws"
    python3 - "$work/terminal.raw" <<'EOF' || fail "the stop's count"
import re, sys
text = open(sys.argv[1], "rb").read().decode("ascii", "replace")
draws = [d.rstrip("\n").rstrip(" ") for d in text.split("\r")[1:] if "%" in d]
totals = {m.group(1) for d in draws for m in [re.search(r"\d+:\d\d/(\d+:\d\d)", d)] if m}
if totals != {"0:04"}:
    sys.exit(f"FAIL: the totals shown were {sorted(totals)}, not the tape's 0:04")
last_paused = max(i for i, d in enumerate(draws) if d.endswith(" paused"))
after = [d.split()[-1] for d in draws[last_paused + 1:]]
if any(state not in ("header", "end") for state in after):
    sys.exit(f"FAIL: after the stop the line showed {after}, not the tone")
print(f"totals {sorted(totals)}; after the stop: {sorted(set(after))}")
EOF
    ;;
  later-file)
    # A two-file CAS image at 2400 baud, marks at multiples of 8: "first."
    # a tokenized program (10 END and its zeros), "second" a binary of C000
    # to C00F run from C000; about 19 s with the 2 s pause.
    python3 -c "import sys
mark = bytes.fromhex('1fa6debacc137d74')
blocks = [b'\xd3' * 10 + b'first.', bytes.fromhex('07800a0081000000') + bytes(7),
          b'\xd0' * 10 + b'second', bytes.fromhex('00c00fc000c0') + bytes(16)]
image = b''
for block in blocks:
    image += bytes(-len(image) % 8) + mark + block
sys.stdout.buffer.write(image)" > "$work/two.cas"
    qel_sound_start "$work" || { fail "no sound server"; exit 1; }
    pane_script "$(printf '%q ' "$bin/$program" two.cas 2) > stdout.bin"
    start_pane $columns
    await_end
    check_status "later file" 0
    check_final_screen "later file" " 100%  end$"
    # The binary's command on the line while its pause, tone and header
    # play, and at no other time: not during the first file, not once its
    # data plays, not at the end.
    python3 - "$work/terminal.raw" <<'EOF' || fail "the later file's command"
import re, sys
text = open(sys.argv[1], "rb").read().decode("ascii", "replace")
draws = [d.rstrip("\n").rstrip(" ") for d in text.split("\r")[1:] if "%" in d]
problems, typed = [], 0
for d in draws:
    m = re.search(r"%  (\w+)( \(pausing\))?(  type: (.*))?$", d)
    if not m:
        problems.append(f"a draw of no state: {d!r}")
        continue
    state, command = m.group(1), m.group(4)
    lead_in = "file 2/2" in d and state in ("header", "silence")
    if lead_in and command != 'BLOAD"CAS:",R':
        problems.append(f"the second file's lead-in without its command: {d!r}")
    if not lead_in and command is not None:
        problems.append(f"a command out of a later lead-in: {d!r}")
    typed += command is not None
if typed == 0:
    problems.append("the command was never shown")
for p in problems:
    print("FAIL:", p)
print(f"{len(draws)} draws, {typed} with the command")
sys.exit(1 if problems else 0)
EOF
    ;;
  narrow)
    qel_sound_start "$work" || { fail "no sound server"; exit 1; }
    pane_script "$play_command > stdout.bin"
    start_pane 40
    await_percent 5
    # Each width: the line stays on one row, short of the last column, and a
    # second later the screen has not moved.
    for width in 40 24; do
      if (( width != 40 )); then qel_term_resize $width; sleep 0.5; fi
      qel_term_screen > "$work/screen-a.txt"
      sleep 1
      qel_term_screen > "$work/screen-b.txt"
      line=$(grep '%' "$work/screen-b.txt" | tail -1)
      (( ${#line} <= width - 1 )) || fail "$width columns: a line of ${#line}: '$line'"
      [[ $(grep -c . "$work/screen-a.txt") -eq $(grep -c . "$work/screen-b.txt") &&
         $(grep -n '%' "$work/screen-a.txt" | cut -d: -f1) == $(grep -n '%' "$work/screen-b.txt" | cut -d: -f1) ]] ||
        { fail "$width columns: the screen scrolled"; cat "$work/screen-a.txt" "$work/screen-b.txt"; }
      echo "$width columns: '$line'"
    done
    qel_term_keys -l q
    await_end
    check_status "narrow" 3
    check_mode_restored "narrow"
    ;;
  skip)
    # Three CSAVE files (header block, then the program and its seven
    # zeros), one. two. three., at 2400 baud with a 1 s pause between.
    python3 "$here/three_programs.py" "$work/three.cas"
    skip_command=$(printf '%q ' "$bin/$program" --pause 1 three.cas 2 20)
    # The recording without a terminal, through the file plugin.
    qel_alsa_file_default "$work" "$work/out.raw"
    (cd "$work" && eval "timeout $run_limit $skip_command > stdout.bin") || fail "file plugin run: status $?"
    unset ALSA_CONFIG_PATH
    mv "$work/out.raw" "$work/stream.raw"
    stream_s=$(( $(wc -c < "$work/stream.raw") / sample_rate + 1 ))
    qel_sound_start "$work" || { fail "no sound server"; exit 1; }
    # The whole tape, and the parts of files 1 and 2 before the keys.
    qel_sound_capture_start "$work/capture.raw" $(( stream_s + 45 ))
    sleep 0.5
    pane_script "$skip_command > stdout.bin"
    start_pane $columns
    # Each key in a file's block gap (its header heard), once the skip
    # before it is heard: Right in file 1; Left in file 2, 7 s after its
    # start, back to its start; Left twice in it, back to file 1 (the second
    # press within 2 s of the start the first goes to); Home in file 1.
    await_screen "file 1/3 .*  silence(  type: .*)?$" && qel_term_keys Right
    await_screen "file 2/3 .*  header(  type: .*)?$" && await_screen "file 2/3 .*  silence(  type: .*)?$" && qel_term_keys Left
    await_screen "file 2/3 .*  header(  type: .*)?$" && await_screen "file 2/3 .*  silence(  type: .*)?$" && qel_term_keys Left Left
    await_screen "file 1/3 .*  header(  type: .*)?$" && await_screen "file 1/3 .*  silence(  type: .*)?$" && qel_term_keys Home
    await_screen "file 1/3 .*  header(  type: .*)?$"
    await_end
    qel_sound_capture_wait
    check_status "skip" 0
    cmp -s "$work/stdout.bin" <(printf '%s' "$BANNER") || fail "printed more than the banner"
    check_mode_restored "skip"
    check_final_screen "skip" " 100%  end$"
    # The line: file 2 drawn right after file 1 with its time forward by the
    # rest of file 1 (its short tone, 1.7 s) and the pause; then the time
    # back to file 2's start, back to 0 in file 1, and back to 0 again.
    python3 - "$work/terminal.raw" <<'PY' || fail "the line's draws"
import re, sys
text = open(sys.argv[1], "rb").read().decode("ascii", "replace")
draws = [d.rstrip("\n").rstrip(" ") for d in text.split("\r")[1:] if "%" in d]
seen = []
for d in draws:
    m = re.search(r"file (\d)/3  (\d+):(\d\d)/", d)
    if m:
        seen.append((int(m.group(1)), int(m.group(2)) * 60 + int(m.group(3))))
files = [f for i, (f, _) in enumerate(seen) if i == 0 or seen[i - 1][0] != f]
if files != [1, 2, 1, 2, 3]:
    sys.exit(f"FAIL: the files shown in turn were {files}, not 1 2 1 2 3")
right = next(i for i, (f, _) in enumerate(seen) if f == 2)
before, after = seen[right - 1][1], seen[right][1]
if after - before < 2:
    sys.exit(f"FAIL: Right moved the time from {before} s to {after} s, not past the rest of file 1")
backs = [(seen[i - 1], seen[i]) for i in range(1, len(seen)) if seen[i][1] < seen[i - 1][1]]
# File 2's start as the first draw after each skip shows it: the same
# second, or the next one when a draw came late.
got = [(f, after if f == 2 and abs(t - after) <= 1 else t) for _, (f, t) in backs]
if got != [(2, after), (1, 0), (1, 0)]:
    sys.exit(f"FAIL: the time went back {backs}, not to file 2's start, then 0 twice")
print(f"files in turn {files}; Right: {before} s to {after} s; back: {backs}")
PY
    # The capture: every header after its file's whole long tone (a tone
    # that a skip cut runs into the next one, and is longer), the names in
    # turn, and after Home the recording itself to its end.
    "$tool" decode "$work/stream.raw" "$sample_rate" 2400 > "$work/stream.txt"
    python3 -c "import sys; sys.stdout.buffer.write(open(sys.argv[1], 'rb').read().strip(b'\x80'))" \
      "$work/capture.raw" > "$work/heard.raw"
    "$tool" decode "$work/heard.raw" "$sample_rate" 2400 > "$work/heard.txt" || fail "the capture does not decode"
    python3 - "$work/stream.txt" "$work/heard.txt" "$work/stream.raw" "$work/heard.raw" <<'PY' ||
import sys
stream, heard = open(sys.argv[1]).read().split("\n"), open(sys.argv[2]).read().split("\n")
recording, capture = open(sys.argv[3], "rb").read(), open(sys.argv[4], "rb").read()
long_tone = int(stream[0].split()[1])
def headers(lines):
    found = []
    for i, line in enumerate(lines):
        if line == "byte D3 x10" and i > 0 and lines[i - 1].startswith("ones "):
            name = ""  # the decoder writes a run of one byte as "byte HH xN"
            for l in lines[i + 1:i + 7]:
                if l.startswith("byte "):
                    name += chr(int(l.split()[1], 16)) * int(l.split()[2][1:])
            name = name[:6]
            found.append((name, int(lines[i - 1].split()[1])))
    return found
names = [n for n, _ in headers(heard)]
if names != ["one.  ", "two.  ", "two.  ", "one.  ", "one.  ", "two.  ", "three."]:
    sys.exit(f"FAIL: the headers heard were {names}")
short = [(n, t) for n, t in headers(heard) if t < long_tone]
if short:
    sys.exit(f"FAIL: headers after less than the long tone's {long_tone} ones: {short}")
if not capture.endswith(recording.strip(b"\x80")):
    sys.exit("FAIL: the capture does not end with the whole recording")
print(f"headers {names}, each after at least {long_tone} ones; from Home on the recording exact")
PY
      fail "the capture"
    ;;
  suspend)
    qel_sound_start "$work" || { fail "no sound server"; exit 1; }
    # Job control, as an interactive shell has it: the play is a job of its
    # own, which Ctrl-Z stops; fg once the test says so.
    pane_script "set -m
$play_command > stdout.bin
echo \$? > suspended-status.txt
stty -g > suspended.txt
until [[ -e go-on ]]; do sleep 0.05; done
fg > /dev/null"
    start_pane $columns
    await_percent 20 && qel_term_keys C-z
    for (( tries = wait_limit_s * 20; tries > 0; --tries )); do
      [[ -s $work/suspended.txt ]] && break
      sleep 0.05
    done
    # 128 + SIGTSTP (20): the job stopped.
    [[ $(cat "$work/suspended-status.txt" 2>/dev/null) == 148 ]] ||
      fail "after Ctrl-Z: status '$(cat "$work/suspended-status.txt" 2>/dev/null)', not that of a stopped job"
    cmp -s "$work/before.txt" "$work/suspended.txt" || fail "while stopped: the terminal's mode not given back"
    # Long past what the server and the device hold ahead of the speaker.
    sleep 2
    : > "$work/go-on"
    await_end
    check_status "after fg" 1
    # The gap where the tape stood still: after the 20 % (2 s) at which
    # Ctrl-Z came, before the tape's end, in the one file; the message on
    # standard error, the terminal, after the line.
    IFS='|' read -r at name < <(sed -n 's/.*(\([0-9]*:[0-9][0-9]\)付近、ファイル1 \[\(......\)\]).*/\1|\2/p' "$work/terminal.raw" | head -1)
    [[ ${at:-} =~ ^0:(0[2-9]|10)$ ]] || fail "after fg: the gap at '${at:-}', not where the play stood"
    # shellcheck disable=SC2059 # the catalogue text is the format
    printf -v gap_message "$sound_gap_text" "${at%%:*}" $(( 10#${at#*:} )) 1 "${name:-}" 1
    grep -aqF "${gap_message%$'\n'}" "$work/terminal.raw" || fail "after fg: not the gap message"
    cmp -s "$work/stdout.bin" <(printf '%s' "$BANNER") ||
      { fail "after fg: printed more than the banner"; od -c "$work/stdout.bin" | tail -6; }
    check_mode_restored "after fg"
    ;;
  redirected)
    render_stream
    qel_alsa_file_default "$work" "$work/out.raw"
    # Standard error to a file: keys are read, but nothing may reach it.
    rm -f "$work/out.raw"
    pane_script "$play_command > stdout.bin 2> stderr.txt"
    start_pane $columns
    await_end
    check_status "standard error redirected" 0
    [[ -s $work/stderr.txt ]] && { fail "wrote to standard error"; od -c "$work/stderr.txt" | head -4; }
    cmp -s "$work/stdout.bin" <(printf '%s' "$BANNER") || fail "printed more than the banner"
    cmp -s "$work/out.raw" "$work/stream.raw" || fail "the recording differs from one without a terminal"
    check_mode_restored "standard error redirected"
    qel_term_stop
    # Standard input not a terminal: no key is read, nothing waits.
    rm -f "$work/out.raw"
    pane_script "$play_command > stdout.bin < /dev/null"
    start_pane $columns
    await_end
    check_status "no terminal on standard input" 0
    check_final_screen "no terminal on standard input" " 100%  end$"
    cmp -s "$work/stdout.bin" <(printf '%s' "$BANNER") || fail "printed more than the banner"
    cmp -s "$work/out.raw" "$work/stream.raw" || fail "the recording differs from one without a terminal"
    ;;
  *) fail "unknown case $case" ;;
esac
(( failures == 0 )) || { echo "$failures failure(s)"; exit 1; }
echo PASS
