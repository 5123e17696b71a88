# What the scripts that run our Z80 code in openMSX share: the self-checking
# test ROMs and binaries (tests/msx/make_test_rom.py), MSX1 machines of our
# own, and a turbo tape made and played (tests/msx/turbo_load.tcl). Source it
# after program_env.sh, with pasmo (the assembler), bin (the programs) and
# tool (the tests' tape_tool) set. It sets msx (tests/msx) and work, a
# scratch folder (also openMSX's HOME) removed on exit; a script with more to
# end on exit sets a trap of its own that removes it too.

msx=$(cd "$(dirname "${BASH_SOURCE[0]}")/../msx" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# make_rom FILE BASE SIZE [init|hook|binary [pattern|random|half]]: with hook,
# the ROM starts from H.STKE; binary, a BSAVE disk file; the fill after the code.
make_rom() {
  python3 "$msx/make_test_rom.py" "$pasmo" "$msx/test_rom.asm" "$2" "$3" "$1" ${4:-} ${5:-} > /dev/null
}

# own_machine NAME RAM_BASE RAM_SIZE [split]: an MSX1 of C-BIOS with the RAM
# of slot 3 from RAM_BASE on; split puts that RAM in secondary slot 3-2 and
# the RAM of page 1 in primary slot 1 alone. The XML goes to the user's
# share folder of the openMSX that HOME=$work gives. (C-BIOS's ENASLT sets a
# secondary slot register only in the primary slot of page 3, so page 1's
# RAM is not in a secondary slot of slot 1.)
own_machine() {
  local xml=$work/.openMSX/share/machines/$1.xml
  local page1_ram='<primary slot="1"><RAM id="Page 1 RAM"><mem base="0x4000" size="0x4000"/></RAM></primary>'
  mkdir -p "$work/.openMSX/share/machines"
  sed -e "s|<mem base=\"0x0000\" size=\"0x10000\"/>|<mem base=\"$2\" size=\"$3\"/>|" \
    -e "${4:+s|<RAM id=\"Main RAM\">|<secondary slot=\"2\"><RAM id=\"Main RAM\">|}" \
    -e "${4:+s|</RAM>|</RAM></secondary>|}" \
    -e "${4:+s|<primary external=\"true\" slot=\"1\"/>|$page1_ram|}" \
    /usr/share/openmsx/machines/C-BIOS_MSX1.xml > "$xml"
  grep -q "base=\"$2\" size=\"$3\"" "$xml" || fail "$1: the RAM was not changed"
  [[ -z ${4:-} ]] || [[ $(grep -cF -e "$page1_ram" -e '<secondary slot="2"><RAM id="Main RAM">' -e '</RAM></secondary>' "$xml") -eq 3 ]] ||
    fail "$1: the RAM not put in slots 1 and 3-2"
}

turbo_emulator_limit=120  # seconds of real time for one openMSX run of a turbo tape

# turbo_tape FILE RATE [SPEED]: its turbo tape in $work/clean.wav, the first
# stage's bytes in $work/stage.bin; where the BIOS-speed part ends (a sample)
# in $stage_end, where BLOAD puts the stage in $stage_at and where it starts
# it in $stage_main.
turbo_tape() {
  rm -f "$work/clean.wav"
  timeout $run_limit "$bin/qelbsave" --turbo${3:+=$3} --wav "$work/clean.wav" --sample-rate "$2" "$1" \
    > "$work/qelbsave.txt" 2>&1 || { fail "$1: qelbsave --turbo failed"; cat "$work/qelbsave.txt" >&2; return 1; }
  read -r stage_end stage_at stage_main < <(python3 "$msx/turbo_wav.py" stage "$work/clean.wav" "$tool" \
    "$work/stage.bin") && [[ -n $stage_main ]] || { fail "$1: no first stage on the tape"; return 1; }
}

# play_turbo MACHINE WAV MOTOR INIT_AT RATE [MOST_SECONDS]: the tape played
# after turbo_tape (tests/msx/turbo_load.tcl); the result in $work/result.txt.
play_turbo() {
  rm -f "$work/result.txt"
  HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QEL_WAV=$2 QEL_MOTOR=$3 QEL_INIT_AT=$4 \
    QEL_STAGE=$work/stage.bin QEL_STAGE_AT=$stage_at QEL_MAIN=$stage_main \
    QEL_START_AT=$(python3 -c 'import sys; print(int(sys.argv[1]) / int(sys.argv[2]))' "$stage_end" "$5") \
    QEL_MOST_SECONDS=${6:-} QEL_RESULT=$work/result.txt timeout -k 5 $turbo_emulator_limit \
    openmsx -machine "$1" -script "$msx/turbo_load.tcl" > "$work/openmsx.log" 2>&1 < /dev/null
  [[ -f $work/result.txt ]] || { fail "$1: openMSX gave no result"; cat "$work/openmsx.log" >&2; return 1; }
}

# turbo_result NAME: a line of the result, after its name.
turbo_result() { sed -n "s/^$1 //p" "$work/result.txt"; }
