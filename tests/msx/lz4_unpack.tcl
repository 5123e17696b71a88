# Runs msx/lz4_unpack.asm through tests/msx/lz4_unpack_test.asm in openMSX on
# each packed block of a list, one after another: the block goes to the
# test's PACKED, its count to count, and the test starts; the emulated time
# from its unpack to its unpacked is kept, and at its stop the bytes it
# wrote go to a file. At the end the script writes the times and quits.
#   QEL_CASES   the list: a line "NAME PACKED_FILE" for each block
#   QEL_OUT     the folder for NAME.out, the bytes unpacked, and "times":
#               a line "NAME SECONDS" for each
#   QEL_PROGRAM the test assembled, to go at its start
#   QEL_AT      the test's start unpack unpacked stop count end_at, in decimal

set packed_at 0xD000
set unpacked_at 0xE100
set boot_seconds 3       ;# C-BIOS has put RAM in page 3
set most_seconds 100     ;# of emulated time: far more than every block's unpacking

lassign $env(QEL_AT) start unpack unpacked stop count_at end_at
set list [open $env(QEL_CASES)]
set cases [split [string trim [read $list]] "\n"]
close $list
set index -1
set times ""
set finished 0           ;# exit quits only later: the loop at stop goes on till then

proc finish {} {
  if {$::finished} return
  set ::finished 1
  catch {
    set out [open $::env(QEL_OUT)/times w]
    puts -nonewline $out $::times
    close $out
  }
  exit
}

proc next_case {} {
  incr ::index
  if {$::index >= [llength $::cases]} {
    finish
    return
  }
  set in [open [lindex $::cases $::index 1] rb]
  set packed [read $in]
  close $in
  debug write_block memory $::packed_at $packed
  poke16 $::count_at [string length $packed]
  reg pc $::start
}

proc stopped {} {
  set name [lindex $::cases $::index 0]
  set count [expr {[peek16 $::end_at] - $::unpacked_at}]
  set out [open $::env(QEL_OUT)/$name.out wb]
  if {$count > 0} {puts -nonewline $out [debug read_block memory $::unpacked_at $count]}
  close $out
  append ::times "$name [expr {$::unpacked_time - $::unpack_time}]\n"
  next_case
}

proc run_cases {} {
  set in [open $::env(QEL_PROGRAM) rb]
  debug write_block memory $::start [read $in]
  close $in
  debug set_bp $::unpack {} {set ::unpack_time [machine_info time]}
  debug set_bp $::unpacked {} {set ::unpacked_time [machine_info time]}
  debug set_bp $::stop {} {if {!$::finished && [catch stopped]} finish}
  next_case
}

set renderer none
set throttle off
after time $boot_seconds {if {[catch run_cases]} finish}
after time $most_seconds finish
