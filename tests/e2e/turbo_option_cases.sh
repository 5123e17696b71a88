#!/bin/bash
# --turbo through the built Linux programs, into WAV files at 44100 Hz.
#
# Usage: turbo_option_cases.sh CASE BIN_DIR TAPE_TOOL
#   CASE  bios      what the BIOS must read (a program, a text, a raw binary
#                   in each program; a TSX image; a CAS image of two files):
#                   the notice alone on standard error, and the WAV (but the
#                   TSX image's) decodes at 3600 baud to the recording the
#                   mode makes of the file at 3600
#         turbo     a ROM, a disk BSAVE file (in qelcsave too) and a CAS
#                   image of one binary at 4000, 6000 and 10000: no notice;
#                   the WAV begins with the first stage, which decodes at
#                   3600 baud to the binary --list names (its addresses and
#                   length); what follows it lasts as long as the turbo
#                   blocks of the file's bytes at that speed (tape/turbo_format.h)
#         list      --list of a turbo ROM tape: its rows (the first stage a
#                   binary, "BLOAD" to type; the blocks' bytes), and its
#                   times those of the WAV at each speed
#         refusals  a speed not in the list (digits, joined, a file named by
#                   digits alone): the message listing the speeds, status 2,
#                   nothing written; "./4000" plays the file 4000; a sample
#                   rate too low for the speed: the message with the lowest
#                   rate, at which the cycles are apart as tape/turbo_format.h
#                   asks and one below which they are not, status 2
set -u
case=$1 bin=$(realpath "$2") tool=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d "${TMPDIR:-/tmp}/qel-turbo.XXXXXX")
source "$here/program_env.sh"
trap 'rm -rf "$work"' EXIT

# The catalogue's texts in the C locale.
notice_text='--turbo: このテープはMSX自身のルーチンが読むので、どのMSXも読める最速の%u baudで再生します\n'
bad_speed_text='--turbo の速度の指定が異常です。[%s] 速度は %s のどれかです\n'
rate_too_low_text='--turbo %u にはサンプリングレート%uHz以上が必要です。--sample-rate を上げるか、速度を下げてください\n'
no_room_text='--turbo ではバイナリが8000h〜F000hの間に第1段のローダー(%uバイト)の場所を残し、F37Fhまでに収まらなければなりません。--turbo なしで再生してください\n'
speeds='4000, 5000, 6000, 7000, 8000, 9000, 10000'
bios_baud=3600
# At 44100 Hz a bit at 3600 baud is 12.25 samples, a fraction the
# renderer's carry holds exactly: at 48000 (13.33) a long block drifts by
# more than the 1.5 samples the tests' decoder allows.
rate=44100

# shellcheck disable=SC2059 # the catalogue text is the format
banner() { printf "$banner_text" "$1"; }

# wav PROGRAM OUT WORDS...: runs the program in $work with -o OUT and the
# words; standard output to $work/stdout.txt, standard error to
# $work/stderr.txt; OUT's samples to $work/out.raw.
wav() {
  local program=$1 out=$2
  shift 2
  rm -f "$work/$out" "$work/out.raw"
  (cd "$work" && timeout "$run_limit" "$bin/$program" -o "$out" --sample-rate "$rate" "$@" \
     > "$work/stdout.txt" 2> "$work/stderr.txt")
  local status=$?
  no_cr "$work/stdout.txt" "$work/stderr.txt"
  [[ -f $work/$out ]] && tail -c +45 "$work/$out" > "$work/out.raw"
  return $status
}

# Files of the tests' own: random bytes (LZ4 finds nothing to pack in them).
random_bytes() {
  python3 -c 'import random, sys; r = random.Random(int(sys.argv[2]))
sys.stdout.buffer.write(bytes(r.randrange(256) for _ in range(int(sys.argv[1]))))' "$1" "$2"
}
# A 16 KiB ROM: "AB", then random bytes.
make_rom() { { printf AB; random_bytes $((16384 - 2)) 1; } > "$1"; }
# Binaries from 9000h: clear of BASIC's first bytes and of the first stage.
# A disk BSAVE file: FEh, start, end, execute (9000h, 9000h + 3000 - 1,
# 9010h), the bytes.
make_disk_binary() {
  { printf '\xFE\x00\x90\xB7\x9B\x10\x90'; random_bytes 3000 2; } > "$1"
}
# A CAS image of one binary: its header block, then its data block
# (9000h to 9000h + 2000 - 1, started at 9000h).
make_cas_binary() {
  python3 - "$1" <<'EOF'
import random, sys
mark = bytes([0x1F, 0xA6, 0xDE, 0xBA, 0xCC, 0x13, 0x7D, 0x74])
r = random.Random(3)
data = bytes([0x00, 0x90, 0xCF, 0x97, 0x00, 0x90]) + bytes(r.randrange(256) for _ in range(2000))
open(sys.argv[1], 'wb').write(mark + b'\xD0' * 10 + b'CASBIN' + mark + data)
EOF
}

# first_stage RAW LIST SPEED PAYLOAD: the first stage at the head of RAW
# checked against the binary the --list output LIST names; the turbo part
# after it against the blocks of the PAYLOAD file at SPEED.
first_stage() {
  python3 - "$1" "$2" "$3" "$4" "$tool" "$rate" "$bios_baud" <<'EOF'
import re, subprocess, sys
raw_path, list_path, speed, payload_path, tool = sys.argv[1:6]
speed, rate, baud = int(speed), int(sys.argv[6]), int(sys.argv[7])
samples = open(raw_path, 'rb').read()
row = next(l for l in open(list_path, encoding='utf-8') if re.match(r'\s*1\s', l))
start, end, execute = (int(a, 16) for a in re.findall(r'&H([0-9A-F]{4})', row))
name = re.search(r'"(.{6})"', row).group(1).encode()
code = end - start + 1
# Tones and the gap last as at 1200 baud (tests/support/expected_tape.cpp):
# one unit of ten bits more than baud x length / 1200 whole units; the gap's
# bits whole samples each. The first stage's tones are brief (1.5 s and
# 0.6 s, tape/tape.h), for an MSX that waits for them already.
def units(length): return baud * length // 1200 + 1
long_tone, short_tone = 10 * units(180), 10 * units(72)
gap = units(100) * (rate // baud) * 10
at = 0
while True:
    while samples[at] != 0x80: at += 1
    run = at
    while run < len(samples) and samples[run] == 0x80: run += 1
    if run - at >= gap: break
    at = run
# Then the short tone and the data block, 11 bits a byte.
cut = run + round((short_tone + 11 * (6 + code)) * rate / baud)
open(raw_path + '.head', 'wb').write(samples[:cut])
decoded = subprocess.run([tool, 'decode', raw_path + '.head', str(rate), str(baud)],
                         capture_output=True, text=True)
if decoded.returncode != 0: sys.exit(f'the first stage does not decode at {baud}: {decoded.stderr}')
events = []
for line in decoded.stdout.splitlines():
    kind, value, *count = line.split()
    if kind == 'byte': events += [('byte', int(value, 16))] * int(count[0][1:])
    else: events.append((kind, int(value)))
def take(n):
    global events
    got, events = events[:n], events[n:]
    return got
expected_head = [('ones', long_tone)] + [('byte', 0xD0)] * 10 + [('byte', b) for b in name]
if take(len(expected_head)) != expected_head: sys.exit('not a binary header for the name listed')
if take(1)[0][0] != 'silence' or take(1) != [('ones', short_tone)]: sys.exit('no gap and short tone')
addresses = [('byte', b) for b in (start & 255, start >> 8, end & 255, end >> 8, execute & 255, execute >> 8)]
if take(6) != addresses: sys.exit('the address block is not the one listed')
if len(take(code)) != code or events: sys.exit(f'not {code} bytes of code, then the end')
# The turbo part: pilots and tail in ms of short cycles, then each block's
# header, payload (unpacked: random bytes do not pack) and check, a cycle a bit.
def cycle(quarters): return round(2 * quarters * rate / (11 * speed))
short, long = cycle(4), cycle(7)
payload = open(payload_path, 'rb').read()
blocks = [payload[i:i + 4096] for i in range(0, len(payload), 4096)]
pilots = (1000 + 300 * (len(blocks) - 1) + 200) * rate // 1000
def cycles(data): return sum(8 * short + bin(b).count('1') * (long - short) for b in data)
frame = 7 * (4 * short + 4 * long)  # header and check: taken as half ones
expected = pilots + sum(cycles(b) + frame for b in blocks)
turbo = len(samples) - cut
if abs(turbo - expected) > 0.02 * rate:
    sys.exit(f'the turbo part lasts {turbo} samples, the blocks at {speed} give {expected}')
EOF
}

case $case in
  bios)
    make_file "$work/prog.bas" 300
    make_file "$work/text.txt" 300
    make_file "$work/raw.bin" 300
    # Each row: the program, the file, its name on tape.
    while read -r program file name; do
      mode=$(mode_of "$program")
      wav "$program" out.wav --turbo "$file" || fail "$program $file: status $?"
      cmp -s "$work/stdout.txt" <(banner "$mode") || fail "$program $file: printed"
      # shellcheck disable=SC2059
      cmp -s "$work/stderr.txt" <(printf -- "$notice_text" $bios_baud) ||
        { fail "$program $file: not the notice alone"; cat "$work/stderr.txt" >&2; }
      "$tool" expect "$(mode_number "$mode")" "$work/$file" "$name" $bios_baud "$rate" > "$work/expected.txt"
      "$tool" decode "$work/out.raw" "$rate" $bios_baud | diff -q "$work/expected.txt" - > /dev/null ||
        fail "$program $file: not the recording of $mode at $bios_baud baud"
      # The speed changes nothing here; RATE gives way.
      wav "$program" again.wav --turbo 9000 "$file" 2 || fail "$program --turbo 9000 $file 2: status $?"
      cmp -s "$work/again.wav" "$work/out.wav" || fail "$program $file: 9000 and RATE 2 changed the tape"
    done <<'ROWS'
qelcsave prog.bas prog.b
qelsave text.txt text.t
qelbsave raw.bin raw.bi
ROWS
    # A TSX image of one MSX block: the notice alone (its timing is the
    # layout's unit test's).
    python3 - "$work/one.tsx" <<'EOF'
import struct, sys
data = bytes([0x41, 0x42])
block = struct.pack('<BIHHHHHBB', 0x4B, 12 + len(data), 0, 729, 3000, 1458, 729, 0x24, 0x54) + data
open(sys.argv[1], 'wb').write(b'ZXTape!\x1a\x01\x15' + block)
EOF
    wav qelcsave out.wav --turbo one.tsx || fail "one.tsx: status $?"
    # shellcheck disable=SC2059
    cmp -s "$work/stderr.txt" <(printf -- "$notice_text" $bios_baud) || fail "one.tsx: not the notice alone"
    # A CAS image of two files: the BIOS reads both, each after its long
    # tone of 10 x (3600 x 800 / 1200 + 1) 1-bits.
    python3 - "$work/two.cas" <<'EOF'
import sys
mark = bytes([0x1F, 0xA6, 0xDE, 0xBA, 0xCC, 0x13, 0x7D, 0x74])
binary = mark + b'\xD0' * 10 + b'TWO   ' + mark + bytes([0, 0xC0, 1, 0xC0, 0, 0xC0, 0xC9, 0xC9])
open(sys.argv[1], 'wb').write(binary + binary)
EOF
    wav qelsave out.wav --turbo two.cas || fail "two.cas: status $?"
    # shellcheck disable=SC2059
    cmp -s "$work/stderr.txt" <(printf -- "$notice_text" $bios_baud) || fail "two.cas: not the notice alone"
    "$tool" decode "$work/out.raw" "$rate" $bios_baud | grep -c '^ones 24010$' | grep -qx 2 ||
      fail "two.cas: not two files at $bios_baud baud"
    ;;
  turbo)
    make_rom "$work/game.rom"
    make_disk_binary "$work/disk.bin"
    tail -c +8 "$work/disk.bin" > "$work/disk.payload"
    make_cas_binary "$work/one.cas"
    tail -c +39 "$work/one.cas" > "$work/one.payload"
    # Each row: the program, the speed given (-: none, the default),
    # FILE, the bytes the blocks carry.
    while read -r program given file payload; do
      words=(--turbo)
      [[ $given == - ]] || words+=("$given")
      what="$program ${words[*]} $file"
      speed=${given/-/6000}
      wav "$program" out.wav "${words[@]}" "$file" || fail "$what: status $?"
      cmp -s "$work/stdout.txt" <(banner "$(mode_of "$program")") || fail "$what: printed"
      [[ -s $work/stderr.txt ]] && { fail "$what: a message"; cat "$work/stderr.txt" >&2; }
      (cd "$work" && "$bin/$program" --list "${words[@]}" "$file" > list.txt 2> /dev/null) ||
        fail "$what: --list"
      first_stage "$work/out.raw" "$work/list.txt" "$speed" "$work/$payload" || fail "$what: the tape"
    done <<'ROWS'
qelbsave - game.rom game.rom
qelbsave 4000 game.rom game.rom
qelcsave 10000 game.rom game.rom
qelcsave - disk.bin disk.payload
qelbsave 4000 disk.bin disk.payload
qelsave 8000 one.cas one.payload
ROWS
    ;;
  list)
    make_rom "$work/game.rom"
    for speed in 4000 10000; do
      (cd "$work" && "$bin/qelbsave" --list --turbo $speed game.rom > list.txt 2> err.txt) ||
        fail "$speed: --list status $?"
      [[ -s $work/err.txt ]] && fail "$speed: a message"
      grep -q '^  1  "game.r"  機械語 ' "$work/list.txt" || fail "$speed: the first stage is no binary row"
      grep -qF 'MSXで入力: BLOAD"CAS:",R' "$work/list.txt" || fail "$speed: not BLOAD\"CAS:\",R to type"
      # The blocks as the tape carries them: 16 KiB of random bytes, which do
      # not pack, and each of the four blocks' two check bytes.
      grep -q '^  2  "game.r"  ターボ      16392 ' "$work/list.txt" || fail "$speed: not the blocks' bytes"
      grep -qx "     ターボブロック($speed bit/s): 第1段のローダーが読みます" "$work/list.txt" ||
        fail "$speed: not the blocks' line"
      # The list counts at the WAV's default rate: the turbo cycles' whole
      # samples make the seconds differ a little from rate to rate.
      rate=48000 wav qelbsave out.wav --turbo $speed game.rom || fail "$speed: status $?"
      # The last row's start and length, m:ss each, against the WAV's seconds.
      python3 - "$work/list.txt" "$(wc -c < "$work/out.raw")" 48000 <<'EOF' || fail "$speed: the times"
import re, sys
rows = [l for l in open(sys.argv[1], encoding='utf-8') if re.match(r'\s*\d+\s', l)]
def seconds(t): m, s = t.split(':'); return 60 * int(m) + int(s)
at, length = (seconds(t) for t in rows[-1].split()[-2:])
played = int(sys.argv[2]) / int(sys.argv[3])
if not at + length <= played + 1 or not at + length >= played - 2:
    sys.exit(f'listed {at} + {length} s, the WAV lasts {played:.1f} s')
EOF
    done
    ;;
  refusals)
    make_file "$work/4000" 40
    # Each row: the words, "|", the speed refused.
    while IFS='|' read -r words refused; do
      # shellcheck disable=SC2086
      wav qelcsave out.wav $words
      status=$?
      [[ $status -eq 2 ]] || fail "$words: status $status, not 2"
      [[ -e $work/out.wav ]] && fail "$words: a WAV file written"
      # shellcheck disable=SC2059
      cmp -s "$work/stderr.txt" <(printf -- "$bad_speed_text" "$refused" "$speeds") ||
        { fail "$words: not the message alone"; cat "$work/stderr.txt" >&2; }
    done <<'ROWS'
--turbo 4001 4000|4001
--turbo=fast 4000|fast
--turbo 1234|1234
--turbo 3600 4000|3600
ROWS
    wav qelcsave out.wav --turbo ./4000 || fail "./4000: status $?"
    # shellcheck disable=SC2059
    cmp -s "$work/stderr.txt" <(printf -- "$notice_text" $bios_baud) || fail "./4000: not the notice"
    "$tool" expect 2 "$work/4000" "4000  " $bios_baud "$rate" > "$work/expected.txt"
    "$tool" decode "$work/out.raw" "$rate" $bios_baud | diff -q "$work/expected.txt" - > /dev/null ||
      fail "./4000: not the file 4000 at $bios_baud baud"
    make_rom "$work/game.rom"
    for low in 16000 32000; do
      wav qelbsave out.wav --sample-rate $low --turbo 10000 game.rom
      status=$?
      [[ $status -eq 2 ]] || fail "10000 at $low Hz: status $status, not 2"
      [[ -e $work/out.wav ]] && fail "10000 at $low Hz: a WAV file written"
      lowest=$(sed -n 's/^--turbo 10000 にはサンプリングレート\([0-9]*\)Hz.*/\1/p' "$work/stderr.txt")
      # shellcheck disable=SC2059
      cmp -s "$work/stderr.txt" <(printf -- "$rate_too_low_text" 10000 "${lowest:-0}") ||
        { fail "10000 at $low Hz: not the message alone"; cat "$work/stderr.txt" >&2; }
      python3 -c 'import sys
def apart(speed, rate):
    short, long = (round(2 * q * rate / (11 * speed)) for q in (4, 7))
    return short >= 3 and long - short >= 2
rate = int(sys.argv[1])
sys.exit(not (apart(10000, rate) and not apart(10000, rate - 1) and rate > int(sys.argv[2])))' \
        "${lowest:-0}" $low || fail "10000 at $low Hz: $lowest Hz is not the lowest rate it plays at"
    done
    # A binary that leaves no page between 8000h and F000h for the first
    # stage (8000h to EFFFh), and one that runs into BASIC's work area: the
    # message with the stage's size, the listed code's length and its buffer.
    while read -r range bytes; do
      { printf "\xFE$range\x00\x80"; random_bytes "$bytes" 3; } > "$work/nowhere.bin"
      wav qelbsave out.wav --turbo nowhere.bin
      status=$?
      [[ $status -eq 1 ]] || fail "no room: status $status, not 1"
      [[ -e $work/out.wav ]] && fail "no room: a WAV file written"
      size=$(sed -n 's/.*第1段のローダー(\([0-9]*\)バイト).*/\1/p' "$work/stderr.txt")
      # shellcheck disable=SC2059
      cmp -s "$work/stderr.txt" <(printf -- "$no_room_text" "${size:-0}") ||
        { fail "no room: not the message alone"; cat "$work/stderr.txt" >&2; }
      # More than the code that the list of a ROM's tape shows: the buffer too.
      make_rom "$work/game.rom"
      code=$("$bin/qelbsave" --list --turbo "$work/game.rom" | awk '$1 == 1 { print $4 }')
      [[ ${size:-0} -gt ${code:-0} && ${code:-0} -gt 0 ]] || fail "no room: $size bytes, the code $code"
    done <<'ROWS'
\x00\x80\xFF\xEF 28672
\x00\xE0\x80\xF3 4993
ROWS
    ;;
esac
[[ $failures -eq 0 ]]
