; A cartridge ROM for the loader's tests: its INIT adds up every byte of the
; image but the last two and compares the sum with them (the build of the
; test fills the image and writes the sum there), then prints the verdict and
; leaves it at VERDICT: 1 whole, 2 broken. ROM_BASE and ROM_SIZE come from
; the assembler's command line.
CHPUT   equ 00A2h
VERDICT equ 0E000h
WHOLE   equ 1
BROKEN  equ 2
SUM_LENGTH equ 2

        org ROM_BASE
        db "AB"
        dw init, 0, 0, 0
        ds 6
init:   ld hl,ROM_BASE
        ld bc,ROM_SIZE-SUM_LENGTH
        ld de,0
add_up: ld a,(hl)
        add a,e
        ld e,a
        jr nc,no_carry
        inc d
no_carry:
        inc hl
        dec bc
        ld a,b
        or c
        jr nz,add_up
        ld a,(hl)
        cp e
        jr nz,broken
        inc hl
        ld a,(hl)
        cp d
        jr nz,broken
        ld a,WHOLE
        ld hl,msg_whole
        jr verdict
broken: ld a,BROKEN
        ld hl,msg_broken
verdict:
        ld (VERDICT),a
print:  ld a,(hl)
        or a
        ret z
        call CHPUT
        inc hl
        jr print
msg_whole:  db "ROM WHOLE",0
msg_broken: db "ROM BROKEN",0
