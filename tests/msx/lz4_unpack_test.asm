; msx/lz4_unpack.asm run once on a block that tests/msx/lz4_unpack.tcl has
; put at PACKED, its count at count; the script times the call from unpack
; to unpacked and reads the bytes back from UNPACKED up to end_at.

PACKED   equ 0D000h
UNPACKED equ 0E100h             ; a whole turbo block's bytes end below F380h

        org 0C000h
start:  di
        ld sp,PACKED            ; the stack below the packed bytes
        ld hl,PACKED
        ld bc,(count)
        ld de,UNPACKED
unpack: call lz4_unpack
unpacked:
        ld (end_at),de
stop:   jr stop

count:  dw 0
end_at: dw 0

        INCLUDE "msx/lz4_unpack.asm"
