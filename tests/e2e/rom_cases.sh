#!/usr/bin/env bash
# ROM images: the tape qelbsave makes of one, decoded from its WAV export and
# checked byte by byte (tests/msx/rom_tape.py), then its blocks fed to the
# loader in openMSX (tests/msx/load.tcl) on an MSX1 with RAM in primary
# slot 3, an MSX2 with RAM in secondary slot 3-2 and MSX1s of our own with
# the RAM of pages 1 and 2 in different slots; the test ROMs are assembled
# here and check themselves whole. And the ROMs refused.
# The sink case plays an 8 KiB ROM at 2400 baud through a private null sink:
# the capture must be the WAV's samples and decode to the same blocks; the
# turbo-sink case the same for a 16 KiB ROM's turbo tape.
#   rom_cases.sh layout|emulator|refusals|sink|turbo-sink BIN_DIR TAPE_TOOL PASMO LOADER_BIN LOADER_SYMBOLS
set -uo pipefail
case_name=$1 bin=$2 tool=$3 pasmo=$4 loader_bin=$5 loader_symbols=$6
here=$(cd "$(dirname "$0")" && pwd)
source "$here/program_env.sh"
source "$here/msx_env.sh"
trap qel_sound_cleanup EXIT

emulator_limit=60  # seconds of real time for one openMSX run
# The refusals' texts, named by the refusals table.
# shellcheck disable=SC2034
rom_mapper_text='32KiBを超えるROMはメガROM(マッパー付き)で、カセットしかないMSXのRAMでは動きません\n'
# shellcheck disable=SC2034
rom_size_text='ROMイメージは8KiB、16KiBか32KiBでなければなりません\n'
# shellcheck disable=SC2034
rom_no_header_text='ROMイメージの先頭に"AB"がありません。カートリッジのROMではありません\n'

# tape FILE BAUD: the ROM's tape decoded into $work/decoded.txt.
tape() {
  timeout $run_limit "$bin/qelbsave" --wav "$work/out.wav" --sample-rate $sample_rate "$1" "$2" \
    > /dev/null || { fail "$1: qelbsave failed"; return 1; }
  tail -c +45 "$work/out.wav" > "$work/out.raw"
  "$tool" decode "$work/out.raw" $sample_rate "$2" > "$work/decoded.txt" || { fail "$1: undecodable"; return 1; }
}

# check FILE NAME BASE MIRROR: the decoded tape against the MSX format; the feed.
check() {
  python3 "$msx/rom_tape.py" "$work/decoded.txt" "$1" "$loader_bin" "$loader_symbols" "$2" "$3" "$4" \
    "$work/feed.txt" || { fail "$1: the tape's layout"; return 1; }
}

# symbol NAME: the loader's symbol's value, in decimal.
symbol() { echo $((16#$(awk -v name="$1" '$1 == name { sub(/H$/, "", $3); print $3 }' "$loader_symbols"))); }

# emulate MACHINE [CORRUPT]: the loader run on the feed; the result in $work/result.txt.
emulate() {
  set -- "$1" "${2:-}"
  rm -f "$work/result.txt"
  HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QEL_FEED=$work/feed.txt \
    QEL_RESULT=$work/result.txt QEL_CORRUPT=${2//_/ } QEL_RAM_AT="$(symbol ram1) $(symbol ram2)" \
    timeout -k 5 $emulator_limit openmsx -machine "$1" -script "$msx/load.tcl" \
    > "$work/openmsx.log" 2>&1 < /dev/null
  [[ -f $work/result.txt ]] || { fail "$1: openMSX gave no result"; cat "$work/openmsx.log" >&2; return 1; }
}

case $case_name in
  layout)
    # Each row: the ROM's size and base, the mirror the loader must be given
    # (a 16 KiB ROM is seen at its other page too), and the baud rate.
    while read -r file base size mirror baud; do
      make_rom "$work/$file" $base $size init
      tape "$work/$file" $baud && check "$work/$file" "${file:0:6}" $base $mirror
    done <<'ROWS'
R8.ROM 0x4000 0x2000 0 1200
R16.MX1 0x4000 0x4000 0x8000 2400
R32.rom 0x4000 0x8000 0 1200
R16H.mx2 0x8000 0x4000 0x4000 2400
ROWS
    # --rom for a file the extension does not name; a wrong base or mirror is caught.
    make_rom "$work/game.bin" 0x4000 0x2000
    tape "$work/game.bin" 2400 || true
    [[ $(grep -c '^ones' "$work/decoded.txt") -eq 2 ]] || fail "game.bin: not a plain binary without --rom"
    timeout $run_limit "$bin/qelbsave" --rom --wav "$work/out.wav" --sample-rate $sample_rate \
      "$work/game.bin" 2 > /dev/null || fail "--rom game.bin: failed"
    tail -c +45 "$work/out.wav" > "$work/out.raw"
    "$tool" decode "$work/out.raw" $sample_rate 2400 > "$work/decoded.txt"
    check "$work/game.bin" game.b 0x4000 0
    python3 "$msx/rom_tape.py" "$work/decoded.txt" "$work/game.bin" "$loader_bin" "$loader_symbols" \
      game.b 0x8000 0 "$work/feed.txt" 2> /dev/null && fail "a wrong base passed the layout check"
    ;;
  emulator)
    # Small: 16 KiB of RAM, in page 3 only. Split: page 1's RAM in slot 1,
    # pages 2 and 3 in slot 3-2. Page1: page 1's RAM in slot 1, page 3's in
    # slot 3-2, none for page 2.
    own_machine Small_MSX1 0xC000 0x4000
    own_machine Split_MSX1 0x8000 0x8000 split
    own_machine Page1_MSX1 0xC000 0x4000 split
    no_ram=$(printf %02X "$(symbol NO_RAM)")
    # Each row: the machine, the ROM's base and size, how it starts (init:
    # from INIT; hook: INIT sets H.STKE, which starts it), the loader's RAM slots
    # for pages 1 and 2 there (03: primary slot 3; 8B: 3-2, expanded; - where
    # it finds none), a block and offset to corrupt (- for none; BLOCK_OFFSET, the
    # offset 0 being the block's number) and the text the MSX must print at the end.
    while read -r machine base size start slots corrupt expected; do
      [[ $corrupt == - ]] && corrupt=""
      what="$machine $base $size $start ${corrupt:-whole}"
      make_rom "$work/t.rom" $base $size $start
      tape "$work/t.rom" 2400 || continue
      mirror=0
      [[ $size == 0x4000 ]] && { [[ $base == 0x4000 ]] && mirror=0x8000 || mirror=0x4000; }
      check "$work/t.rom" t.rom $base $mirror || continue
      emulate "$machine" "$corrupt" || continue
      printed=$(sed -n 's/^printed //p' "$work/result.txt")
      [[ $printed == *"$expected"* ]] || fail "$what: printed \"$printed\", not \"$expected\""
      recorded=${slots//-/$no_ram}
      grep -qx "slots ${recorded/\// }" "$work/result.txt" ||
        fail "$what: $(grep slots "$work/result.txt"), not $slots"
      # A 16 KiB ROM is seen at both pages where both have RAM; a 32 KiB one fills them.
      if [[ $expected == *"ROM WHOLE" && $size != 0x2000 && $slots != *-* ]]; then
        alike=unlike
        [[ $size == 0x4000 ]] && alike=alike
        grep -qx "pages $alike" "$work/result.txt" || fail "$what: pages 1 and 2 not $alike"
      fi
      # INIT of a ROM at 4000h runs with the RAM in page 1 (its primary slot);
      # of one at 8000h with the BIOS's slot 0 there, as the BIOS starts a
      # cartridge of page 2.
      if [[ $expected == *"ROM WHOLE" ]]; then
        page1=$((16#${slots%%/*} & 3))
        [[ $base == 0x8000 ]] && page1=0
        grep -qx "page1 $page1" "$work/result.txt" || fail "$what: INIT with page 1 not in slot $page1"
      fi
      # The ROM's own verdict: whole where it must start, none where the
      # loader must refuse to start it.
      if [[ $expected == *"ROM WHOLE" ]]; then
        grep -qx 'verdict 1' "$work/result.txt" || fail "$what: the ROM did not find itself whole"
      else
        grep -qx 'verdict 0' "$work/result.txt" || fail "$what: the ROM was started"
      fi
    done <<'ROWS'
C-BIOS_MSX1 0x4000 0x2000 init 03/03 - Block 2/2ROM WHOLE
C-BIOS_MSX1 0x4000 0x4000 init 03/03 - Block 4/4ROM WHOLE
C-BIOS_MSX1 0x4000 0x4000 hook 03/03 - Block 4/4ROM WHOLE
C-BIOS_MSX1 0x4000 0x8000 init 03/03 - Block 8/8ROM WHOLE
C-BIOS_MSX1 0x8000 0x4000 hook 03/03 - Block 4/4ROM WHOLE
C-BIOS_MSX1 0x8000 0x4000 init 03/03 - Block 4/4ROM WHOLE
C-BIOS_MSX2 0x4000 0x2000 init 8B/8B - Block 2/2ROM WHOLE
C-BIOS_MSX2 0x4000 0x4000 hook 8B/8B - Block 4/4ROM WHOLE
C-BIOS_MSX2 0x4000 0x4000 init 8B/8B - Block 4/4ROM WHOLE
C-BIOS_MSX2 0x4000 0x8000 init 8B/8B - Block 8/8ROM WHOLE
C-BIOS_MSX2 0x8000 0x4000 init 8B/8B - Block 4/4ROM WHOLE
Small_MSX1 0x4000 0x2000 init -/- - Not enough RAM for this ROM
Split_MSX1 0x4000 0x8000 init 01/8B - Block 8/8ROM WHOLE
Split_MSX1 0x4000 0x4000 init 01/8B - Block 4/4ROM WHOLE
Split_MSX1 0x4000 0x4000 hook 01/8B - Block 4/4ROM WHOLE
Split_MSX1 0x8000 0x4000 init 01/8B - Block 4/4ROM WHOLE
Page1_MSX1 0x4000 0x4000 init 01/- - Block 4/4ROM WHOLE
Page1_MSX1 0x4000 0x8000 init 01/- - Not enough RAM for this ROM
Page1_MSX1 0x8000 0x4000 init 01/- - Not enough RAM for this ROM
C-BIOS_MSX1 0x4000 0x4000 init 03/03 3_100 Block 3/4 Tape read error in block 3: rewind and try again
C-BIOS_MSX2 0x4000 0x8000 init 8B/8B 8_4097 Block 8/8 Tape read error in block 8: rewind and try again
ROWS
    ;;
  sink)
    make_rom "$work/live.rom" 0x4000 0x2000 init
    tape "$work/live.rom" 2400 || exit 1
    stream_seconds=$(( $(wc -c < "$work/out.raw") / sample_rate ))
    qel_sound_start "$work" || { fail "no sound server"; exit 1; }
    qel_sound_capture_start "$work/capture.raw" $(( stream_seconds + 4 ))
    sleep 0.5
    (cd "$work" && timeout $run_limit "$bin/qelbsave" live.rom 2 > /dev/null) || fail "play: status $?"
    qel_sound_capture_wait
    start=$("$tool" find "$work/capture.raw" "$work/out.raw") || fail "capture differs: $start"
    "$tool" decode "$work/capture.raw" $sample_rate 2400 > "$work/decoded.txt" || fail "capture undecodable"
    check "$work/live.rom" live.r 0x4000 0
    ;;
  turbo-sink)
    # The turbo tape of a 16 KiB ROM played live: the capture holds the WAV's
    # samples, and both its first stage (at 3600 baud) and its four turbo
    # blocks, each with its CRC holding, decode from it as from the WAV.
    make_rom "$work/live.rom" 0x4000 0x4000 init
    timeout $run_limit "$bin/qelbsave" --turbo --wav "$work/out.wav" --sample-rate $sample_rate \
      "$work/live.rom" > /dev/null || fail "--wav: status $?"
    # The data chunk's samples alone: an odd count is followed by a pad byte.
    data_bytes=$(od -An -tu4 -j40 -N4 "$work/out.wav")
    tail -c +45 "$work/out.wav" | head -c $((data_bytes)) > "$work/out.raw"
    # The program's own reader: the tests' one does not follow 3600-baud
    # bits of 13 1/3 samples. The CAS image holds the first stage's blocks,
    # the extracted ROM is the turbo blocks' bytes.
    decode() {
      rm -rf "$work/$2"
      mkdir "$work/$2"
      "$bin/qelbsave" --decode "$1" "$work/$2/tape.cas" --extract "$work/$2" > /dev/null 2>&1 ||
        fail "$1: --decode status $?"
      cmp -s "$work/$2/live.r.ROM" "$work/live.rom" || fail "$1: the ROM extracted differs"
    }
    decode "$work/out.wav" from-wav
    "$tool" decode-turbo "$work/out.raw" $sample_rate > "$work/blocks.txt" || fail "the WAV's blocks undecodable"
    [[ $(grep -c '^block [1-4] .* crc ok ' "$work/blocks.txt") -eq 4 ]] || fail "not four clean blocks in the WAV"
    stream_seconds=$(( $(wc -c < "$work/out.raw") / sample_rate ))
    qel_sound_start "$work" || { fail "no sound server"; exit 1; }
    qel_sound_capture_start "$work/capture.raw" $(( stream_seconds + 4 ))
    sleep 0.5
    (cd "$work" && timeout $run_limit "$bin/qelbsave" --turbo live.rom > /dev/null) || fail "play: status $?"
    qel_sound_capture_wait
    start=$("$tool" find "$work/capture.raw" "$work/out.raw") || fail "capture differs: $start"
    sox -t raw -r $sample_rate -e unsigned -b 8 -c 1 "$work/capture.raw" "$work/capture.wav"
    decode "$work/capture.wav" from-capture
    cmp -s "$work/from-wav/tape.cas" "$work/from-capture/tape.cas" || fail "the capture's first stage differs"
    "$tool" decode-turbo "$work/capture.raw" $sample_rate | cmp -s - "$work/blocks.txt" ||
      fail "the capture's turbo blocks differ"
    ;;
  refusals)
    # Each row: the file, its size, whether it begins with "AB", the message.
    while read -r file size header text; do
      python3 -c 'import sys; n = int(sys.argv[1], 0); h = b"AB" if sys.argv[2] == "yes" else b"\0\0"
sys.stdout.buffer.write((h + bytes(i % 251 for i in range(n)))[:n])' "$size" "$header" > "$work/$file"
      rm -f "$work/out.wav"
      timeout $run_limit "$bin/qelbsave" --wav "$work/out.wav" "$work/$file" > "$work/stdout.txt" 2> "$work/stderr.txt"
      status=$?
      [[ $status -eq 1 ]] || fail "$file: status $status, not 1"
      [[ -s $work/out.wav ]] && fail "$file: sound written"
      # The message alone, on standard error.
      # shellcheck disable=SC2059
      cmp -s "$work/stderr.txt" <(printf "${!text}") || { fail "$file: not $text alone"; cat "$work/stderr.txt"; }
    done <<'ROWS'
mega.rom 0xC000 yes rom_mapper_text
big.ROM 0x10000 yes rom_mapper_text
odd.rom 0x3000 yes rom_size_text
tiny.mx1 0x10 yes rom_size_text
plain.mx2 0x4000 no rom_no_header_text
ROWS
    ;;
esac
[[ $failures -eq 0 ]]
