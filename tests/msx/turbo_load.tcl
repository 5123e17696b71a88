# Runs the turbo loader's first stage in openMSX on a turbo tape played into
# the cassette input: the stage's bytes go into memory as BLOAD would put
# them, and it starts at main once the tape has played its BIOS-speed part.
# CHPUT is stood in for by a breakpoint, so that what the MSX prints is kept.
# The stage returns (to BASIC, here a loop) or the binary it loaded does;
# then, or when the time is up, the script writes the result file and quits.
#   QEL_STAGE        the first stage's bytes, its parameters filled in
#   QEL_STAGE_AT     where they go (BLOAD's start address)
#   QEL_MAIN         where BLOAD's ,R starts them
#   QEL_WAV          the tape
#   QEL_START_AT     seconds of tape before the stage starts (its BIOS-speed
#                    part; the tape runs on its own until then), default 0
#   QEL_MOST_SECONDS emulated seconds after which the run is given up, default 120
#   QEL_MOTOR        on (the default): from the stage's start the tape moves only
#                    while the MSX has the motor on; off: it runs on, as from a PC
#   QEL_INIT_AT      an address whose first run is timed: "init S", emulated
#                    seconds from the tape's first sample (a ROM's INIT, a
#                    binary's start), or "init -"
#   QEL_COMPARE      "FILE ADDRESS": the bytes at ADDRESS compared with FILE's
#   QEL_RESULT       where the result goes: "returned yes|no", "verdict N"
#                    (the test ROM's: 1 whole, 2 broken), "compare same|differs|-",
#                    "seconds S" (emulated, from the start) and "printed TEXT"

set chput 0x00A2
set verdict_at 0xE000
set stop_at 0xE010           ;# where the stage returns to: a loop
set loop_code "\x18\xFE"     ;# jr $
set boot_seconds 3           ;# C-BIOS has set up its work area
set carry 0x01

proc setting {name default} {
  if {[info exists ::env($name)] && $::env($name) ne ""} { return $::env($name) }
  return $default
}

set start_at [setting QEL_START_AT 0]
set most_seconds [setting QEL_MOST_SECONDS 120]
set printed ""
set returned no
set started 0
set tape_started 0
set init -

proc return_from_call {} {
  reg pc [peek16 [reg sp]]
  reg sp [expr {[reg sp] + 2}]
}

proc print_char {} {
  append ::printed [format %c [reg a]]
  return_from_call
}

proc compared {} {
  set compare [setting QEL_COMPARE ""]
  if {$compare eq ""} { return - }
  lassign $compare file address
  set in [open $file rb]
  set bytes [read $in]
  close $in
  set held [debug read_block memory $address [string length $bytes]]
  expr {$held eq $bytes ? "same" : "differs"}
}

# Whatever goes wrong in writing the result, openMSX quits.
proc finish {} {
  catch {
    set out [open $::env(QEL_RESULT) w]
    puts $out "returned $::returned"
    puts $out "verdict [peek $::verdict_at]"
    puts $out "compare [compared]"
    puts $out [format "seconds %.2f" [expr {[machine_info time] - $::started}]]
    puts $out "init $::init"
    puts $out "printed [string map {"\r" "" "\n" " "} $::printed]"
    close $out
  }
  exit
}

proc start_stage {} {
  set in [open $::env(QEL_STAGE) rb]
  set stage [read $in]
  close $in
  debug write_block memory $::env(QEL_STAGE_AT) $stage
  poke $::verdict_at 0
  debug write_block memory $::stop_at $::loop_code
  debug set_bp $::chput {} print_char
  debug set_bp $::stop_at {} {set ::returned yes; finish}
  set init_at [setting QEL_INIT_AT ""]
  if {$init_at ne ""} {
    debug set_bp $init_at {$::init eq "-"} {
      set ::init [format %.2f [expr {[machine_info time] - $::tape_started}]]
    }
  }
  cassetteplayer motorcontrol [setting QEL_MOTOR on]
  reg sp [expr {[reg sp] - 2}]
  poke16 [reg sp] $::stop_at
  reg pc $::env(QEL_MAIN)
  set ::started [machine_info time]
  after time $::most_seconds finish
}

proc play_tape {} {
  cassetteplayer insert $::env(QEL_WAV)
  cassetteplayer motorcontrol off
  cassetteplayer play
  set ::tape_started [machine_info time]
  after time $::start_at {if {[catch start_stage message]} {puts stderr $message; finish}}
}

set renderer none
set throttle off
after time $boot_seconds {if {[catch play_tape message]} {puts stderr $message; finish}}
