# Runs the ROM loader in openMSX on a BIOS without cassette routines: the
# loader's bytes go into memory as BLOAD would put them, and breakpoints at
# TAPION, TAPIN and TAPIOF stand in for the BIOS, reading the blocks of the
# program's own tape from the feed file (one line of hex per block: the
# loader's block with its address block first, then the ROM's). CHPUT is
# stood in for too, so that what the MSX prints is kept. At the end the
# script writes the verdict byte, the loader's RAM slots of pages 1 and 2,
# whether those pages are alike, the primary slot of page 1 when INIT ran
# and the printed text to the result file, and quits.
#   QEL_FEED     the feed file
#   QEL_RESULT   where to write "verdict N" and "printed TEXT"
#   QEL_CORRUPT  "BLOCK OFFSET": a byte of the ROM's block BLOCK (from 1) to flip
#   QEL_RAM_AT   the loader's two bytes that hold the RAM slots it chose for
#                pages 1 and 2, also written

set tapion 0x00E1
set tapin 0x00E4
set tapiof 0x00E7
set chput 0x00A2
set verdict_at 0xE000
set slots_at_init 0xE001     ;# the test ROM's copy of port A8h in its INIT
set stop_at 0xE010           ;# where the loader returns to: a loop
set loop_code "\x18\xFE"     ;# jr $
set boot_seconds 3           ;# C-BIOS has set up its work area
set most_seconds 120         ;# of emulated time: far more than any load
set carry 0x01

set feed [open $env(QEL_FEED)]
set blocks [split [string trim [read $feed]] "\n"]
close $feed
if {[info exists env(QEL_CORRUPT)] && $env(QEL_CORRUPT) ne ""} {
  lassign $env(QEL_CORRUPT) bad_block bad_offset
  set hex [lindex $blocks $bad_block]
  set at [expr {2 * $bad_offset}]
  scan [string range $hex $at [expr {$at + 1}]] %x byte
  set byte [expr {$byte ^ 0xFF}]
  lset blocks $bad_block [string replace $hex $at [expr {$at + 1}] [format %02x $byte]]
}
set block 0          ;# the feed line being read: 0 is the loader's own
set position 0
set printed ""

proc return_from_call {failed} {
  set f [reg f]
  reg f [expr {$failed ? ($f | $::carry) : ($f & ~$::carry & 0xFF)}]
  reg pc [peek16 [reg sp]]
  reg sp [expr {[reg sp] + 2}]
}

proc tape_on {} {
  incr ::block
  set ::position 0
  return_from_call [expr {$::block >= [llength $::blocks]}]
}

proc tape_byte {} {
  set hex [lindex $::blocks $::block]
  set at [expr {2 * $::position}]
  if {$at >= [string length $hex]} {
    return_from_call 1
    return
  }
  scan [string range $hex $at [expr {$at + 1}]] %x byte
  reg a $byte
  incr ::position
  return_from_call 0
}

proc print_char {} {
  append ::printed [format %c [reg a]]
  return_from_call 0
}

# Page PAGE (1 or 2) of the RAM slot the loader chose for it, read through
# the slots as they are in RAM.
proc ram_page {page} {
  set slot [peek [lindex $::env(QEL_RAM_AT) [expr {$page - 1}]]]
  set base [expr {(($slot & 3) << 18) | ((($slot >> 2) & 3) << 16)}]
  debug read_block {slotted memory} [expr {$base + $page * 0x4000}] 0x4000
}

# Whether pages 1 and 2 hold the same bytes (a 16 KiB ROM seen at both).
proc pages_alike {} {
  expr {[ram_page 1] eq [ram_page 2] ? "alike" : "unlike"}
}

# Whatever goes wrong in writing the result, openMSX quits.
proc finish {} {
  catch {
    set out [open $::env(QEL_RESULT) w]
    puts $out "verdict [peek $::verdict_at]"
    lassign $::env(QEL_RAM_AT) page1_at page2_at
    puts $out [format "slots %02X %02X" [peek $page1_at] [peek $page2_at]]
    puts $out "pages [pages_alike]"
    puts $out [format "page1 %d" [expr {([peek $::slots_at_init] >> 2) & 3}]]
    puts $out "printed [string map {"\r" "" "\n" " "} $::printed]"
    close $out
  }
  exit
}

proc start_loader {} {
  set loader [binary format H* [lindex $::blocks 0]]
  binary scan $loader sss start end execute
  set start [expr {$start & 0xFFFF}]
  set execute [expr {$execute & 0xFFFF}]
  debug write_block memory $start [string range $loader 6 end]
  poke $::verdict_at 0
  poke $::slots_at_init 0
  debug write_block memory $::stop_at $::loop_code
  debug set_bp $::tapion {} tape_on
  debug set_bp $::tapin {} tape_byte
  debug set_bp $::tapiof {} {return_from_call 0}
  debug set_bp $::chput {} print_char
  debug set_bp $::stop_at {} finish
  reg sp [expr {[reg sp] - 2}]
  poke16 [reg sp] $::stop_at
  reg pc $execute
}

set renderer none
set throttle off
after time $boot_seconds {if {[catch start_loader]} finish}
after time $most_seconds finish
