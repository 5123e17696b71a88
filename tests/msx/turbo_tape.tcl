# Plays a turbo tape's WAV into the cassette input of an MSX of C-BIOS, which
# has no cassette routines: what BLOAD"CAS:",R would do is stood in for. The
# first stage's bytes go into memory as BLOAD puts them, and it is called at
# its execution address when the tape reaches the end of its BIOS-speed part;
# from there on the stage reads the tape itself. With the motor under the
# MSX's control the motor runs through the BIOS part, as BLOAD's TAPION
# starts it, and is stopped, as TAPIOF does, before the stage is called.
# CHPUT is stood in for, so that what the MSX prints is kept. The script
# ends when the loaded file has written its verdict, when the stage returns
# (to BASIC), or at the time-out, and writes to the result file:
#   verdict N        the file's verdict byte (1 whole, 2 broken, 0 none)
#   started S        emulated seconds from the tape's first sample to the
#                    file's first instruction (INIT or the execution address), or -
#   returned 0|1     whether the stage returned to its caller
#   ended verdict|returned|timeout
#   printed TEXT
# Its parameters:
#   QEL_WAV         the tape
#   QEL_STAGE       the stage's data block in hex: the address block, then the bytes
#   QEL_STAGE_END   the sample at which the tape's BIOS-speed part ends
#   QEL_RATE        the tape's sample rate
#   QEL_MOTOR       on: the motor under the MSX's control; off: the tape runs on
#   QEL_STARTS_AT   the file's first instruction
#   QEL_RESULT      the result file

set chput 0x00A2
set ppi_control 0xAB         ;# a write of 0000bbbs sets bit bbb of port C to s
set motor_on 0x08            ;# port C bit 4 low: the relay closed
set motor_off 0x09
set verdict_at 0xE000
set stop_at 0xE010           ;# where the stage returns to: a loop
set loop_code "\x18\xFE"     ;# jr $
set boot_seconds 3           ;# C-BIOS has set up its work area
set most_seconds 300         ;# of emulated time: far more than any load
set print_seconds 0.1        ;# for the file to print its verdict

set printed ""
set started -
set returned 0
set play_time 0

proc return_from_call {} {
  reg pc [peek16 [reg sp]]
  reg sp [expr {[reg sp] + 2}]
}

proc print_char {} {
  append ::printed [format %c [reg a]]
  return_from_call
}

# Whatever goes wrong in writing the result, openMSX quits.
proc finish {how} {
  catch {
    set out [open $::env(QEL_RESULT) w]
    puts $out "verdict [peek $::verdict_at]"
    puts $out "started $::started"
    puts $out "returned $::returned"
    puts $out "ended $how"
    puts $out "printed [string map {"\r" "" "\n" " "} $::printed]"
    close $out
  }
  exit
}

# The file has started: the verdict it writes from now on is its own (the
# stage may have used that byte before).
proc file_started {} {
  if {$::started ne "-"} return
  set ::started [expr {[machine_info time] - $::play_time}]
  poke $::verdict_at 0
  debug set_watchpoint write_mem $::verdict_at {} {after time $::print_seconds {finish verdict}}
}

proc stage_returned {} {
  set ::returned 1
  finish returned
}

proc call_stage {} {
  if {$::env(QEL_MOTOR) eq "on"} {debug write ioports $::ppi_control $::motor_off}
  set stage [binary format H* $::env(QEL_STAGE)]
  binary scan $stage sss start end execute
  debug write_block memory [expr {$start & 0xFFFF}] [string range $stage 6 end]
  debug write_block memory $::stop_at $::loop_code
  debug set_bp $::chput {} print_char
  debug set_bp $::stop_at {} stage_returned
  debug set_bp $::env(QEL_STARTS_AT) {} file_started
  reg sp [expr {[reg sp] - 2}]
  poke16 [reg sp] $::stop_at
  reg pc [expr {$execute & 0xFFFF}]
}

proc play_tape {} {
  cassetteplayer insert $::env(QEL_WAV)
  cassetteplayer motorcontrol $::env(QEL_MOTOR)
  if {$::env(QEL_MOTOR) eq "on"} {debug write ioports $::ppi_control $::motor_on}
  cassetteplayer play
  set ::play_time [machine_info time]
  after time [expr {double($::env(QEL_STAGE_END)) / $::env(QEL_RATE)}] {
    if {[catch call_stage message]} {puts stderr $message; finish failed}
  }
}

set renderer none
set throttle off
after time $boot_seconds {if {[catch play_tape message]} {puts stderr $message; finish failed}}
after time $most_seconds {finish timeout}
