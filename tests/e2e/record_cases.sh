#!/usr/bin/env bash
# The way back: what the programs play, read back by --decode into a CAS
# image that must equal the one the MSX's own CSAVE, BSAVE or SAVE gives of
# the same file (tests/e2e/msx_cas.py), at every rate and both polarities;
# --extract giving the files back, a turbo tape's too; the inputs that find
# nothing or are cut; the refusals; and a live recording of a play through
# a private sound server.
# And the Windows build's --decode under wine, which reads WAV files
# through its own RIFF reader: the forms sox writes.
#   record_cases.sh roundtrip|cas|extract|turbo|inputs|refusals|live BIN_DIR
# wine-live: the Windows build recording live through winmm's wave-in and
# wine's pulse driver, from a private server's sink.
#   record_cases.sh wine|wine-live BIN_DIR WINDOWS_BIN_DIR WINE_PREFIX
set -uo pipefail
case_name=$1 bin=$2 windows_bin=${3:-} wine_prefix=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/program_env.sh"
work=$(mktemp -d)
cleanup() {
  [[ -n ${recorder:-} ]] && kill "$recorder" 2>/dev/null
  qel_servers_stop
  rm -rf "$work"
}
trap cleanup EXIT
export LANGUAGE=en  # the tables and messages in English

# The three kinds of file, as a user keeps them: a tokenized program as
# disk BASIC saves it (10 PRINT"HI", 20 END), a binary with its disk header
# (C000h to C0FFh, started at C000h) and a text of two blocks in CR LF.
printf '\xff\x0b\x80\x0a\x00\x91\x22\x48\x49\x22\x00\x11\x80\x14\x00\x81\x00\x00\x00' > "$work/sample.bas"
make_file "$work/data.bin" 256
{ printf '\xfe\x00\xc0\xff\xc0\x00\xc0'; cat "$work/data.bin"; } > "$work/sample.bin"
for n in $(seq 10 10 200); do printf '%d PRINT "LINE %d"\r\n' "$n" "$n"; done > "$work/sample.txt"

program_of() { case $1 in CSAVE) echo qelcsave ;; BSAVE) echo qelbsave ;; SAVE) echo qelsave ;; esac; }
file_of() { case $1 in CSAVE) echo sample.bas ;; BSAVE) echo sample.bin ;; SAVE) echo sample.txt ;; esac; }

# decode WAV CAS [OPTIONS...]: --decode, its status in $status, the table in $work/table.txt.
decode() {
  local wav=$1 cas=$2
  shift 2
  timeout $run_limit "$bin/qelsave" "$@" --decode "$wav" "$cas" > "$work/table.txt" 2> "$work/err.txt"
  status=$?
}

# same EXPECTED ACTUAL WHAT: byte for byte.
same() {
  cmp -s "$1" "$2" && return 0
  fail "$3: the CAS image differs"
  cmp "$1" "$2" | head -2 >&2
  return 1
}

case $case_name in
roundtrip)
  # Every mode at every rate, at both sample rates and both polarities.
  for mode in CSAVE BSAVE SAVE; do
    file=$work/$(file_of $mode)
    python3 "$here/msx_cas.py" "$work/expected.cas" $mode "$file" sample
    for baud in 600 1200 2400 3600; do
      for rate in 44100 48000; do
        for invert in "" --invert; do
          what="$mode $baud baud $rate Hz ${invert:-normal}"
          rm -f "$work/out.cas"
          timeout $run_limit "$bin/$(program_of $mode)" $invert --sample-rate $rate -o "$work/t.wav" \
            "$file" $baud > /dev/null || { fail "$what: no WAV"; continue; }
          decode "$work/t.wav" "$work/out.cas"
          [[ $status == 0 ]] || fail "$what: status $status"
          same "$work/expected.cas" "$work/out.cas" "$what"
          grep -q "$baud baud" "$work/table.txt" || fail "$what: the baud rate is not in the table"
          polarity=normal
          [[ -n $invert ]] && polarity=inverted
          if [[ $(grep -c "polarity $polarity" "$work/table.txt") != $(grep -cE "^ +block [0-9]" "$work/table.txt") ]]; then
            fail "$what: not every block's polarity is $polarity"
          fi
        done
      done
    done
  done
  ;;
cas)
  # A CAS image of all three played and read back: the same image, with a
  # table naming each file and its kind.
  python3 "$here/msx_cas.py" "$work/in.cas" CSAVE "$work/sample.bas" basic1 \
    BSAVE "$work/sample.bin" code SAVE "$work/sample.txt" text
  "$bin/qelsave" -o "$work/t.wav" "$work/in.cas" > /dev/null || fail "no WAV of the image"
  decode "$work/t.wav" "$work/out.cas"
  [[ $status == 0 ]] || fail "status $status"
  same "$work/in.cas" "$work/out.cas" "the image"
  for row in '1  "basic1"  BASIC          18' \
             '2  "code  "  binary        256  &HC000  &HC0FF  &HC000' \
             '3  "text  "  ASCII' 'All 7 blocks read clean'; do
    grep -qF "$row" "$work/table.txt" || fail "no row: $row"
  done
  # What the program recorded plays again.
  "$bin/qelsave" -o "$work/again.wav" "$work/out.cas" > /dev/null || fail "the CAS image made does not play"
  cmp -s "$work/t.wav" "$work/again.wav" || fail "the image made plays otherwise than the one given"
  ;;
extract)
  python3 "$here/msx_cas.py" "$work/in.cas" CSAVE "$work/sample.bas" sample \
    BSAVE "$work/sample.bin" sample SAVE "$work/sample.txt" "" SAVE "$work/sample.txt" ""
  "$bin/qelsave" -o "$work/t.wav" "$work/in.cas" > /dev/null
  decode "$work/t.wav" "$work/out.cas" --extract "$work/files"
  [[ $status == 0 ]] || fail "status $status"
  # The files as the MSX keeps them on a disk; a text up to its 1Ah.
  cmp -s "$work/sample.bas" "$work/files/sample.BAS" || fail "sample.BAS is not the program"
  cmp -s "$work/sample.bin" "$work/files/sample.BIN" || fail "sample.BIN is not the binary"
  cmp -s "$work/sample.txt" "$work/files/FILE1.ASC" || fail "FILE1.ASC is not the text"
  cmp -s "$work/sample.txt" "$work/files/FILE2.ASC" || fail "FILE2.ASC is not the text"
  # Nothing is replaced without --force, and nothing is written then.
  echo mine > "$work/files/sample.BIN"
  rm "$work/files/sample.BAS"
  decode "$work/t.wav" "$work/out2.cas" --extract "$work/files"
  [[ $status == 1 ]] || fail "an existing file: status $status"
  [[ $(cat "$work/files/sample.BIN") == mine ]] || fail "an existing file was replaced"
  [[ -e $work/files/sample.BAS ]] && fail "files were written beside one that was there"
  grep -q "sample.BIN" "$work/err.txt" || fail "the message does not name the file there"
  decode "$work/t.wav" "$work/out2.cas" --extract "$work/files" --force
  [[ $status == 0 ]] || fail "--force: status $status"
  cmp -s "$work/sample.bin" "$work/files/sample.BIN" || fail "--force did not replace the file"
  ;;
turbo)
  # A ROM and a disk binary played as turbo tapes and read back: each file
  # byte for byte as it was given, so that it plays again as it came. Their
  # names are six letters before the extension, the tape's whole name.
  python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
random.seed(3)
text = b'10 PRINT "TURBO": GOTO 10 '
rom = bytearray(b'AB\x10\x40') + bytes(random.randrange(256) if i // 4096 % 2 else text[i % len(text)]
                                        for i in range(4, 16384))
open(f'{work}/TURBOR.ROM', 'wb').write(rom)
code = bytes(random.randrange(256) for _ in range(5000))
start, execute = 0x9000, 0x9010
end = start + len(code) - 1
open(f'{work}/TURBOB.BIN', 'wb').write(bytes([0xFE, start & 255, start >> 8, end & 255, end >> 8,
                                         execute & 255, execute >> 8]) + code)
PY
  for file in TURBOR.ROM TURBOB.BIN; do
    rm -rf "$work/files" "$work/out.cas"
    timeout $run_limit "$bin/qelbsave" --turbo --wav "$work/t.wav" "$work/$file" > /dev/null ||
      { fail "$file: no WAV"; continue; }
    timeout $run_limit "$bin/qelbsave" --decode "$work/t.wav" "$work/out.cas" --extract "$work/files" \
      > "$work/table.txt" 2> "$work/err.txt"
    status=$?
    [[ $status == 0 ]] || fail "$file: status $status"
    cmp -s "$work/$file" "$work/files/$file" || fail "$file: the file extracted is not the one played"
    [[ $(ls "$work/files") == "$file" ]] || fail "$file: files written: $(ls "$work/files")"
    grep -q "turbo block 1  at" "$work/table.txt" || fail "$file: no turbo block in the table"
  done
  ;;
inputs)
  # Nothing on the tape: a silent WAV and one of noise find no block.
  python3 - "$work" <<'PY'
import random, struct, sys, wave
work = sys.argv[1]
random.seed(1)
for name, make in (('silence', lambda i: 0), ('noise', lambda i: random.randint(-8000, 8000)),
                   ('hum', lambda i: int(12000 * ((i // 480) % 2 * 2 - 1)))):
    with wave.open(f'{work}/{name}.wav', 'wb') as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(48000)
        w.writeframes(b''.join(struct.pack('<h', make(i)) for i in range(48000 * 10)))
PY
  for name in silence noise hum; do
    decode "$work/$name.wav" "$work/$name.cas"
    [[ $status == 1 ]] || fail "$name: status $status"
    grep -q "No block was found" "$work/err.txt" || fail "$name: no message"
    [[ -e $work/$name.cas ]] && fail "$name: a CAS image was written"
  done
  # Two hours of silence: nothing found, in little memory.
  sox -n -r 8000 -b 8 -c 1 "$work/long.wav" trim 0 7200
  /usr/bin/time -f %M -o "$work/rss.txt" "$bin/qelsave" --decode "$work/long.wav" "$work/long.cas" \
    > /dev/null 2> "$work/err.txt"
  status=$?
  [[ $status == 1 ]] && grep -q "No block was found" "$work/err.txt" || fail "2 h of silence: status $status"
  # GNU time says first that the status was not 0.
  rss=$(tail -n 1 "$work/rss.txt")
  (( rss < 65536 )) || fail "2 h of silence took $rss KiB"
  rm -f "$work/long.wav"
  # A tape cut in the middle of the binary's data: the program before is
  # kept whole, the cut block flagged, and the status is 1.
  python3 "$here/msx_cas.py" "$work/in.cas" CSAVE "$work/sample.bas" sample BSAVE "$work/sample.bin" sample
  "$bin/qelsave" -o "$work/t.wav" "$work/in.cas" > /dev/null
  size=$(stat -c %s "$work/t.wav")
  head -c $((size - 48000)) "$work/t.wav" > "$work/cut.wav"
  decode "$work/cut.wav" "$work/cut.cas"
  [[ $status == 1 ]] || fail "cut: status $status"
  grep -q "doubt: the block is cut off" "$work/table.txt" || fail "cut: the block is not flagged"
  python3 "$here/msx_cas.py" "$work/basic.cas" CSAVE "$work/sample.bas" sample
  head -c "$(stat -c %s "$work/basic.cas")" "$work/cut.cas" | cmp -s - "$work/basic.cas" ||
    fail "cut: the whole program before the cut is not kept"
  # A stereo recording with one dead channel: the other is read.
  sox "$work/t.wav" -c 1 "$work/silent.wav" vol 0
  sox -M "$work/silent.wav" "$work/t.wav" "$work/stereo.wav"
  decode "$work/stereo.wav" "$work/stereo.cas"
  [[ $status == 0 ]] || fail "stereo: status $status"
  same "$work/in.cas" "$work/stereo.cas" "stereo, the left channel dead"
  decode "$work/stereo.wav" "$work/left.cas" --channel 1
  [[ $status == 1 ]] || fail "--channel 1 of a dead channel: status $status"
  decode "$work/stereo.wav" "$work/bad.cas" --channel 3
  [[ $status == 1 ]] && grep -q "There is no channel 3" "$work/err.txt" || fail "--channel 3"
  ;;
refusals)
  echo "not a recording" > "$work/text.wav"
  decode "$work/text.wav" "$work/out.cas"
  [[ $status == 1 ]] || fail "a text: status $status"
  grep -q "is not a recording this program reads" "$work/err.txt" || fail "a text: no message"
  decode "$work/none.wav" "$work/out.cas"
  [[ $status == 1 ]] && grep -q "Cannot open the recording" "$work/err.txt" || fail "no file"
  # A CAS image there already is kept, unless --force.
  "$bin/qelcsave" -o "$work/t.wav" "$work/sample.bas" > /dev/null
  echo mine > "$work/out.cas"
  decode "$work/t.wav" "$work/out.cas"
  [[ $status == 1 && $(cat "$work/out.cas") == mine ]] || fail "an existing image was replaced"
  grep -q "is there already" "$work/err.txt" || fail "no message for the existing image"
  decode "$work/t.wav" "$work/out.cas" --force
  [[ $status == 0 ]] || fail "--force: status $status"
  # The command line.
  for words in "--decode" "--decode $work/t.wav" "--record" "--record x.cas --decode y.wav z" \
               "--record-silence 0 --record x" "--channel 0 --decode y z"; do
    # shellcheck disable=SC2086
    "$bin/qelsave" $words > /dev/null 2>&1
    [[ $? == 2 ]] || fail "'$words': not status 2"
  done
  ;;
live)
  # A play into a private null sink, recorded from its monitor by --record;
  # its silence outlasts the pause between the files and the next tone's lock.
  python3 "$here/msx_cas.py" "$work/in.cas" CSAVE "$work/sample.bas" sample BSAVE "$work/sample.bin" sample
  qel_sound_start "$work/pulse" 48000 rewinding || { fail "no server"; exit 1; }
  PULSE_SOURCE=$QEL_SOUND_SINK.monitor timeout $run_limit "$bin/qelsave" --record "$work/out.cas" \
    --record-silence 4 > "$work/table.txt" 2> "$work/err.txt" &
  recorder=$!
  sleep 1
  PULSE_SINK=$QEL_SOUND_SINK timeout $run_limit "$bin/qelsave" "$work/in.cas" 2 > /dev/null ||
    fail "the play failed"
  wait $recorder
  status=$?
  recorder=
  [[ $status == 0 ]] || { fail "status $status"; cat "$work/err.txt" >&2; }
  same "$work/in.cas" "$work/out.cas" "the live recording"
  # Ctrl-C after the play: the image holds every block that was complete.
  # (A job of its own, as at a terminal: a background command of a script
  # would ignore the signal.)
  set -m
  PULSE_SOURCE=$QEL_SOUND_SINK.monitor timeout $run_limit "$bin/qelsave" --record "$work/int.cas" \
    --record-silence 60 > /dev/null 2> "$work/err.txt" &
  recorder=$!
  set +m
  sleep 1
  PULSE_SINK=$QEL_SOUND_SINK timeout $run_limit "$bin/qelsave" "$work/in.cas" 2 > /dev/null
  sleep 1
  kill -INT "$recorder"
  wait "$recorder"
  status=$?
  recorder=
  [[ $status == 130 ]] || fail "Ctrl-C: status $status"
  same "$work/in.cas" "$work/int.cas" "the recording ended by Ctrl-C"
  ;;
wine)
  source "$here/wine_env.sh"
  qel_wine_use "$wine_prefix"
  python3 "$here/msx_cas.py" "$work/in.cas" CSAVE "$work/sample.bas" sample BSAVE "$work/sample.bin" sample
  "$bin/qelsave" -o "$work/t.wav" "$work/in.cas" 2 > /dev/null
  # The forms a user's recording comes in: the program's own 8-bit mono, and
  # what sox writes of it (16-bit stereo at 44.1 kHz, 24-bit, float).
  sox "$work/t.wav" -b 16 -c 2 -r 44100 "$work/s16.wav"
  sox "$work/t.wav" -b 24 "$work/s24.wav"
  sox "$work/t.wav" -e floating-point -b 32 "$work/f32.wav"
  for wav in t s16 s24 f32; do
    rm -f "$work/$wav.cas"
    (cd "$work" && timeout $run_limit wine "$windows_bin/qelsave.exe" --extract "files-$wav" \
      --decode "$wav.wav" "$wav.cas" > "$work/table.txt" 2> "$work/err.txt")
    status=$?
    [[ $status == 0 ]] || { fail "$wav: status $status"; cat "$work/err.txt" >&2; }
    same "$work/in.cas" "$work/$wav.cas" "$wav.wav under wine"
    cmp -s "$work/sample.bin" "$work/files-$wav/sample.BIN" || fail "$wav: sample.BIN under wine"
    grep -q $'\r$' "$work/table.txt" || fail "$wav: the table's lines do not end in CR LF"
  done
  ;;
wine-live)
  source "$here/wine_env.sh"
  qel_wine_use "$wine_prefix"
  # A wine server that a test before left running would go on with that
  # test's environment, in which this sound server is not.
  qel_wine_stop
  python3 "$here/msx_cas.py" "$work/in.cas" CSAVE "$work/sample.bas" sample BSAVE "$work/sample.bin" sample
  qel_sound_start "$work/pulse" 48000 rewinding || { fail "no server"; exit 1; }
  # wine's driver records from the server's default source. A sound card's
  # input gives sound all the time; the monitor of a sink that plays nothing
  # gives wine's driver none, so the sink plays silence throughout: at the
  # tape's rate, so that the sink takes it up and the tape is not converted
  # (a converter keeps back the tape's last stop bit at its end).
  pactl set-default-source "$QEL_SOUND_SINK.monitor" || fail "no monitor"
  sox -n -r 48000 -b 16 -c 1 "$work/quiet.wav" trim 0 90
  paplay -d "$QEL_SOUND_SINK" "$work/quiet.wav" &
  quiet=$!
  (cd "$work" && PULSE_SOURCE=$QEL_SOUND_SINK.monitor timeout $run_limit wine "$windows_bin/qelsave.exe" \
    --record out.cas --record-silence 4 \
    > "$work/table.txt" 2> "$work/err.txt") &
  recorder=$!
  # wine takes a few seconds to start the program.
  sleep 5
  PULSE_SINK=$QEL_SOUND_SINK timeout $run_limit "$bin/qelsave" "$work/in.cas" 2 > /dev/null ||
    fail "the play failed"
  wait $recorder
  status=$?
  recorder=
  kill "$quiet" 2>/dev/null
  [[ $status == 0 ]] || { fail "status $status"; tr -d '\r' < "$work/table.txt" >&2; tr -d '\r' < "$work/err.txt" >&2; }
  same "$work/in.cas" "$work/out.cas" "the live recording under wine"
  ;;
esac
exit $((failures > 0))
