# What the scripts that run our Z80 code in openMSX share: the self-checking
# test ROMs and binaries (tests/msx/make_test_rom.py) and MSX1 machines of
# our own. Source it after program_env.sh, with msx (tests/msx), pasmo (the
# assembler) and work (a scratch folder, also openMSX's HOME) set.

# make_rom FILE BASE SIZE [hook]: with hook, the ROM starts from H.STKE.
make_rom() { python3 "$msx/make_test_rom.py" "$pasmo" "$msx/test_rom.asm" "$2" "$3" "$1" ${4:-} > /dev/null; }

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
