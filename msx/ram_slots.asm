; What both loaders share: the BIOS's slots of pages 1 and 2, the RAM found
; for them, a ROM's start as the BIOS starts a cartridge, and the texts they
; print. The loader that includes it defines blocks (the blocks on the tape),
; block (the one being read), base and mirror (as the player fills them in)
; and BLOCK_LENGTH (a block's bytes).

; BIOS entry points (page 0, present in every slot layout)
ENASLT  equ 0024h       ; select slot A in the page of address HL
CHPUT   equ 00A2h       ; print the character in A
RSLREG  equ 0138h       ; A = primary slot register

; BIOS work area
EXPTBL  equ 0FCC1h      ; per primary slot: bit 7 set when expanded
SLTTBL  equ 0FCC5h      ; per primary slot: its secondary slot register
H_STKE  equ 0FEDAh      ; hook a cartridge's INIT may set to start from

PAGE1   equ 4000h
PAGE2   equ 8000h
PAGE_SIZE equ 4000h
HOOK_UNUSED equ 0C9h    ; a hook not set holds RET
EXPANDED equ 80h        ; slot byte: secondary slot in bits 2-3
SECONDARY_STEP equ 4
SECONDARY_PAST equ 10h  ; the bit a step past secondary slot 3 sets
SLOT_FIELD equ 3
NO_RAM  equ 70h         ; a page's RAM slot where none was found: no slot byte sets bits 4-6
PAGE1_BIT equ 1         ; the pages find_slot tests
PAGE2_BIT equ 2
BOTH_PAGES equ PAGE1_BIT | PAGE2_BIT
PRIMARY_SLOTS equ 4
HEADER_INIT equ 2       ; INIT's offset in the ROM header
CR      equ 13
LF      equ 10
TEN     equ 10

; The slots the BIOS has in pages 1 and 2, in (old1) and (old2).
note_slots:
        ld b,1
        call slot_of_page
        ld (old1),a
        ld b,2
        call slot_of_page
        ld (old2),a
        ret

; B = page (1 or 2): A = the slot selected there, as ENASLT takes it.
slot_of_page:
        push bc
        call RSLREG
        pop bc
        push bc
        call page_field
        pop bc
        ld e,a
        ld d,0
        ld hl,EXPTBL
        add hl,de
        ld a,(hl)
        and EXPANDED
        or e
        ret p
        ld c,a
        ld hl,SLTTBL
        add hl,de
        ld a,(hl)
        call page_field
        rlca
        rlca
        or c
        ret

; A = a slot register, B = page: A = that page's two bits.
page_field:
        inc b
        jr pf_count
pf_shift:
        rrca
        rrca
pf_count:
        djnz pf_shift
        and SLOT_FIELD
        ret

; The RAM of pages 1 and 2 in (ram1) and (ram2), NO_RAM for a page with
; none: one slot for both where one has both, else each page's own.
find_ram:
        ld a,BOTH_PAGES
        call find_slot
        ld (ram1),a
        ld (ram2),a
        ret z
        ld a,PAGE1_BIT
        call find_slot
        jr z,fr_page1
        ld a,NO_RAM
fr_page1:
        ld (ram1),a
        ld a,PAGE2_BIT
        call find_slot
        jr z,fr_page2
        ld a,NO_RAM
fr_page2:
        ld (ram2),a
        ret

; Z when each page the ROM's bytes go to has RAM: page 1 for a ROM at
; 4000h, page 2 for one at 8000h or of 32 KiB.
ram_enough:
        ld a,(base+1)
        cp PAGE2 / 100h
        jr z,re_page2
        ld a,(ram1)
        cp NO_RAM
        jr z,re_short
        ld a,(blocks)
        cp PAGE_SIZE / BLOCK_LENGTH + 1
        jr nc,re_page2
        xor a
        ret
re_page2:
        ld a,(ram2)
        cp NO_RAM
        jr z,re_short
        xor a
        ret
re_short:
        or a
        ret

; A = the pages to test (PAGE1_BIT, PAGE2_BIT or both): Z and A = the first
; slot with RAM in each of them, trying every primary slot and, where
; expanded, each of its secondary slots, as the BIOS looks for RAM at boot;
; NZ when none has.
find_slot:
        ld (wanted),a
        ld c,0
fs_primary:
        ld e,c
        ld d,0
        ld hl,EXPTBL
        add hl,de
        ld a,(hl)
        and EXPANDED
        or c
fs_try: ld (trying),a
        push bc
        call ram_in_wanted
        pop bc
        ld a,(trying)
        ret z
        or a
        jp p,fs_next
        add a,SECONDARY_STEP
        ld b,a
        and SECONDARY_PAST
        ld a,b
        jr z,fs_try
fs_next:
        inc c
        ld a,c
        cp PRIMARY_SLOTS
        jr nz,fs_primary
        or a
        ret

; Z when the slot (trying) holds RAM in every page of (wanted).
ram_in_wanted:
        ld a,(wanted)
        and PAGE1_BIT
        jr z,riw_page2
        ld hl,PAGE1
        call ram_at
        ret nz
riw_page2:
        ld a,(wanted)
        and PAGE2_BIT
        ret z
        ld hl,PAGE2
        jp ram_at

; HL = the first address of a page: Z when the slot (trying) holds RAM there.
; The byte tried is put back.
ram_at: push hl
        ld a,(trying)
        call ENASLT
        pop hl
        ld a,(hl)
        ld b,a
        cpl
        ld (hl),a
        cp (hl)
        ld (hl),b
        ret

; Each page's RAM, or the BIOS's slot where the page has none.
select_ram:
        ld a,(ram1)
        cp NO_RAM
        jr nz,sr_page1
        ld a,(old1)
sr_page1:
        ld hl,PAGE1
        call ENASLT
        ld a,(ram2)
        cp NO_RAM
        jr nz,sr_page2
        ld a,(old2)
sr_page2:
        ld hl,PAGE2
        jp ENASLT

restore:
        ld a,(old1)
        ld hl,PAGE1
        call ENASLT
        ld a,(old2)
        ld hl,PAGE2
        jp ENASLT

; Starts the ROM loaded at (base) as the BIOS starts a cartridge: a 16 KiB
; ROM seen again at (mirror), INIT called in the ROM's slots with
; interrupts off, then back to BASIC, or H.STKE where INIT set it.
start_rom:
        call select_ram
        ld hl,(mirror)
        ld a,h
        or l
        jr z,sr_init
        ld a,(ram2)
        bit 7,h                 ; the mirror in page 2
        jr nz,sr_mirror
        ld a,(ram1)
sr_mirror:
        cp NO_RAM
        jr z,sr_init            ; a page without RAM shows no mirror
        ex de,hl
        ld hl,(base)
        ld bc,PAGE_SIZE
        ldir
sr_init:
        ld a,(base+1)
        cp PAGE2 / 100h
        jr nz,sr_call
        ld a,(old1)             ; a page 2 ROM starts with BASIC in page 1, as at boot
        ld hl,PAGE1
        call ENASLT
sr_call:
        ld hl,(base)
        ld de,HEADER_INIT
        add hl,de
        ld e,(hl)
        inc hl
        ld d,(hl)
        ld a,d
        or e
        jr z,sr_after
        ex de,hl
        di                      ; as the BIOS's inter-slot call leaves them
        call jump_hl
sr_after:
        call restore
        ld a,(H_STKE)
        cp HOOK_UNUSED
        ret z                   ; an extension ROM: back to BASIC
        jp H_STKE
jump_hl:
        jp (hl)

show_block:
        ld a,CR
        call CHPUT
        ld hl,msg_block
        call print
        ld a,(block)
        call print_number
        ld a,'/'
        call CHPUT
        ld a,(blocks)
        jp print_number

; The text that sends the user back to the tape's start, for block (block).
tell_read_error:
        ld hl,msg_error
        call print
        ld a,(block)
        call print_number
        ld hl,msg_rewind
        ; on into print

; Prints the text at HL up to its 0.
print:  ld a,(hl)
        or a
        ret z
        call CHPUT
        inc hl
        jr print

; Prints A (0 to 99) in decimal.
print_number:
        ld b,'0'-1
pn_tens:
        inc b
        sub TEN
        jr nc,pn_tens
        add a,TEN+'0'
        ld c,a
        ld a,b
        cp '0'
        call nz,CHPUT
        ld a,c
        jp CHPUT

msg_block:  db "Block ",0
msg_error:  db CR,LF,"Tape read error in block ",0
msg_rewind: db ": rewind and try again",CR,LF,0
msg_no_ram: db CR,LF,"Not enough RAM for this ROM",CR,LF,0

; Work area (on the tape as zeros, set before use).
old1:   db 0
old2:   db 0
ram1:   db 0
ram2:   db 0
wanted: db 0
trying: db 0
