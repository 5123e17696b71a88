; The first stage of a turbo tape: BLOAD"CAS:",R loads and runs it; it reads
; the turbo blocks that follow on the tape (tape/turbo_format.h) with its
; own reader, interrupts off.

        org 0C000h
start:  jp main

; Filled in by the player for each file.
blocks: db 0            ; turbo blocks on the tape
base:   dw 0            ; where the first block's bytes go
length: dw 0            ; the file's bytes in all
run_at: dw 0            ; a binary's execution address, 0 for a ROM
mirror: dw 0            ; where a 16 KiB ROM is seen again, 0 for nowhere
kind:   db 0            ; 0 a ROM, 1 a binary

main:   ret

BUFFER_END equ $
