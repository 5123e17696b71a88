# Runs the setup check's program (msx/checker.asm) in openMSX on the check's
# tape played into the cassette input: its bytes go into memory as BLOAD
# would put them, and it starts at main once the tape has played its own
# file (there is no BASIC in C-BIOS to load it). When it returns (to BASIC,
# here a loop), or when the time is up, the text screen goes to the result
# file, and a screenshot where asked for.
#   QEL_CHECKER      the checker's bytes
#   QEL_CHECKER_AT   where they go (BLOAD's start address)
#   QEL_MAIN         where BLOAD's ,R starts them
#   QEL_WAV          the tape
#   QEL_START_AT     seconds of tape before the checker starts
#   QEL_MOST_SECONDS emulated seconds after which the run is given up, default 60
#   QEL_SCREENSHOT   a PNG file for the screen at the end, or empty for none
#   QEL_RESULT       where the result goes: "returned yes|no", "seconds S"
#                    (emulated, from the start), then "screen LINE" for
#                    each of the screen's lines, trailing blanks cut

set stop_at 0xE010           ;# where the checker returns to: a loop
set loop_code "\x18\xFE"     ;# jr $
set boot_seconds 3           ;# C-BIOS has set up its work area

proc setting {name default} {
  if {[info exists ::env($name)] && $::env($name) ne ""} { return $::env($name) }
  return $default
}

set most_seconds [setting QEL_MOST_SECONDS 60]
set returned no
set started 0

# Whatever goes wrong in writing the result, openMSX quits.
proc finish {} {
  catch {
    set out [open $::env(QEL_RESULT) w]
    puts $out "returned $::returned"
    puts $out [format "seconds %.2f" [expr {[machine_info time] - $::started}]]
    foreach line [split [get_screen] "\n"] {
      puts $out "screen [string trimright $line]"
    }
    close $out
  }
  set shot [setting QEL_SCREENSHOT ""]
  if {$shot ne ""} {
    if {[catch {screenshot -raw $shot} message]} { puts stderr "no screenshot: $message" }
  }
  exit
}

proc start_checker {} {
  set in [open $::env(QEL_CHECKER) rb]
  set checker [read $in]
  close $in
  debug write_block memory $::env(QEL_CHECKER_AT) $checker
  debug write_block memory $::stop_at $::loop_code
  debug set_bp $::stop_at {} {set ::returned yes; finish}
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
  after time [setting QEL_START_AT 0] {if {[catch start_checker message]} {puts stderr $message; finish}}
}

set throttle off
if {[setting QEL_SCREENSHOT ""] eq ""} { set renderer none }
after time $boot_seconds {if {[catch play_tape message]} {puts stderr $message; finish}}
