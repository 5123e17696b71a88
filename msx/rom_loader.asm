; Loads a cartridge ROM image from tape into the RAM behind pages 1 and 2
; (each page's RAM may be in a slot of its own) and starts it as the BIOS
; starts a cartridge. BLOAD"CAS:",R loads and runs it;
; the ROM follows on the same tape as blocks, each after its own header tone:
; the block's number, BLOCK_LENGTH bytes, then the 16-bit sum of the number
; and the bytes, low byte first.

; BIOS entry points for the tape (page 0, present in every slot layout)
TAPION  equ 00E1h       ; motor on, find a header tone
TAPIN   equ 00E4h       ; read one byte into A; carry on error or CTRL+STOP
TAPIOF  equ 00E7h       ; stop reading

BLOCK_LENGTH equ 1000h

        org 0C000h
start:  jp main

; Filled in by the player for each ROM.
blocks: db 0            ; blocks on the tape
base:   dw PAGE1        ; where the ROM goes: its header is here
mirror: dw 0            ; where a 16 KiB ROM is seen again, 0 for nowhere

main:   ld (entry_sp),sp
        call note_slots
        call find_ram
        call ram_enough
        jr z,found
        call restore
        ld hl,msg_no_ram
        jp print

found:  ld a,1
        ld (block),a
        ld hl,(base)
        ld (dest),hl
next_block:
        call restore            ; the BIOS's own pages while it prints
        call show_block
        call select_ram
        call TAPION
        jr c,bad_block
        call read_byte
        jr c,bad_block
        ld e,a                  ; the sum starts with the block's number
        ld d,0
        ld a,(block)
        cp e
        jr nz,bad_block
        ld hl,(dest)
        ld bc,BLOCK_LENGTH
byte_loop:
        call read_byte
        jr c,bad_block
        ld (hl),a
        inc hl
        add a,e
        ld e,a
        jr nc,no_carry
        inc d
no_carry:
        dec bc
        ld a,b
        or c
        jr nz,byte_loop
        ld (dest),hl
        call read_byte
        jr c,bad_block
        cp e
        jr nz,bad_block
        call read_byte
        jr c,bad_block
        cp d
        jr nz,bad_block
        call TAPIOF
        ld a,(blocks)
        ld b,a
        ld a,(block)
        cp b
        jp z,start_rom
        inc a
        ld (block),a
        jr next_block

bad_block:
        ld sp,(entry_sp)
        call TAPIOF
        call restore
        jp tell_read_error

; A byte from the tape in A, carry on error; BC, DE and HL kept.
read_byte:
        push hl
        push de
        push bc
        call TAPIN
        pop bc
        pop de
        pop hl
        ret

        INCLUDE "ram_slots.asm"

; Work area (on the tape as zeros, set before use).
entry_sp: dw 0
dest:   dw 0
block:  db 0
