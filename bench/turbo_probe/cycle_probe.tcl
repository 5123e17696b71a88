# Plays a WAV into the cassette input of an MSX1 and runs the cycle probe
# on it; when the probe's buffer is full, writes its bytes as hex to the
# result file and quits.
#   PROBE_BIN    the assembled cycle_probe.asm (org C000h)
#   PROBE_DONE   the address of its label done, in decimal
#   PROBE_WAV    the tape
#   PROBE_OUT    where the buffer's hex goes
set code_at 0xC000
set buffer_at 0xD000
set buffer_size 0x2000
set boot_seconds 3          ;# C-BIOS has booted
set most_seconds 30         ;# of emulated time: far more than any tape here

proc finish {} {
  catch {
    set out [open $::env(PROBE_OUT) w]
    binary scan [debug read_block memory $::buffer_at $::buffer_size] H* hex
    puts $out $hex
    close $out
  }
  exit
}

proc start_probe {} {
  set in [open $::env(PROBE_BIN) rb]
  set code [read $in]
  close $in
  debug write_block memory $::buffer_at [string repeat "\xFF" $::buffer_size]
  debug write_block memory $::code_at $code
  debug set_bp $::env(PROBE_DONE) {} finish
  cassetteplayer insert $::env(PROBE_WAV)
  cassetteplayer motorcontrol off
  cassetteplayer play
  reg pc $::code_at
}

set renderer none
set throttle off
after time $boot_seconds {if {[catch start_probe message]} {puts stderr $message; finish}}
after time $most_seconds finish
