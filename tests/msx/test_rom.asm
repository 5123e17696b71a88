; A cartridge ROM for the loader's tests: its INIT adds up every byte of the
; image but the last two and compares the sum with them (the build of the
; test fills the image and writes the sum there), then prints the verdict and
; leaves it at VERDICT: 1 whole, 2 broken; the slots it started in at
; SLOTS_AT_INIT. ROM_BASE and ROM_SIZE come from
; the assembler's command line, and START_BY_HOOK: when not 0, INIT only sets
; H.STKE to call the check in its own slot and returns, as many games start.
; With AS_BINARY not 0 it is a binary instead, for BLOAD's ,R: the check
; from its first byte, no cartridge header.
CHPUT   equ 00A2h
VERDICT equ 0E000h
SLOTS_AT_INIT equ 0E001h  ; the primary slot register as INIT found it
WHOLE   equ 1
BROKEN  equ 2
SUM_LENGTH equ 2
RSLREG  equ 0138h
EXPTBL  equ 0FCC1h
SLTTBL  equ 0FCC5h
H_STKE  equ 0FEDAh
RST_30H equ 0F7h        ; CALLF: the slot and address follow
RET_OP  equ 0C9h
EXPANDED equ 80h
SLOT_FIELD equ 3
HALF_PAGE equ 2000h     ; ROM_BASE / HALF_PAGE: the rotations to its page's slot bits

        org ROM_BASE
        IF AS_BINARY
        jr check
        ELSE
        db "AB"
        dw init, 0, 0, 0
        ds 6
init:   call RSLREG
        ld (SLOTS_AT_INIT),a
        IF START_BY_HOOK
        call RSLREG
        REPT ROM_BASE / HALF_PAGE
        rrca
        ENDM
        and SLOT_FIELD
        ld c,a
        ld b,0
        ld hl,EXPTBL
        add hl,bc
        ld a,(hl)
        and EXPANDED
        or c
        ld c,a
        jp p,own_slot
        ld hl,SLTTBL
        ld a,c
        and SLOT_FIELD
        ld e,a
        ld d,0
        add hl,de
        ld a,(hl)
        REPT ROM_BASE / HALF_PAGE
        rrca
        ENDM
        and SLOT_FIELD
        rlca
        rlca
        or c
        ld c,a
own_slot:
        ld a,RST_30H
        ld (H_STKE),a
        ld a,c
        ld (H_STKE+1),a
        ld hl,check
        ld (H_STKE+2),hl
        ld a,RET_OP
        ld (H_STKE+4),a
        ret
        ENDIF
        ENDIF
check:  ld hl,ROM_BASE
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
        IF AS_BINARY
msg_whole:  db "FILE WHOLE",0
msg_broken: db "FILE BROKEN",0
        ELSE
msg_whole:  db "ROM WHOLE",0
msg_broken: db "ROM BROKEN",0
        ENDIF
