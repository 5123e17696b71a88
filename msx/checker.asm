; The setup check: BLOAD"CAS:",R loads and runs it; it times the test
; signal that follows (tape/check_signal.h) and tells on the screen what it
; found. It runs where BASIC loaded it and changes no slots.
;
; Halves are timed with chains of looks it writes into RAM at the start, as
; the turbo loader's (both made by msx/tape_reader.asm): INC B / IN A,(C) /
; JP cc, 30 T-states a look with the MSX's wait states. The high chain looks
; while the input is high and leaves through exit_high when it falls, the
; low chain the other way round; each exit jumps on to the handler of the
; moment. A handler starts the next half's count at the looks its own path
; spent (*_START), so that every count is the half's length in looks.
;
; Each part: its lead found (many halves of the lead's length), its index
; counted (the long halves, two a cycle), then after the index's two closing
; lead cycles its body: a few halves skipped (a turbo part's pilot, mostly),
; then HALVES of them recorded and judged while the next lead plays.
        org 0C000h
start:  jp main

; BIOS entry points and work area
INITXT  equ 006Ch       ; a text screen
CHPUT   equ 00A2h       ; print the character in A

; Hardware
PSG_SELECT equ 0A0h
PSG_READ equ 0A2h
PSG_PORT_A equ 14       ; bit 7: the cassette input, 1 for a positive sample

; The signal (tape/check_signal.h), in looks of 30 T-states (8.38 us)
PARTS   equ 11
POLARITY_PART equ 1
FIRST_BIOS_PART equ 2
FIRST_TURBO_PART equ 5
LEAD_MIN equ 62         ; a lead half (700 Hz) is 85 looks
LEAD_MAX equ 112
INDEX_MIN equ 26        ; an index half (1400 Hz) is 43 looks
INDEX_MAX equ 58
; The index is read by its length, whatever stray edges split it: its
; cycles (1400 Hz) are 85 looks each.
INDEX_CYCLE_LOOKS equ 85
MOST_INDEX_LOOKS equ (PARTS + 1) * INDEX_CYCLE_LOOKS
LEAD_HALVES equ 32      ; lead halves before an index counts
LEAD_PENALTY equ 2      ; the lead halves a stray one costs
GLITCH  equ 20          ; a half this short is noise at an edge, passed over
INDEX_END_HALVES equ 4  ; the two lead cycles after the index
ENDING_MIN equ 30       ; the first after the index is timed late, after its reckoning
; Halves skipped at a body's start: a BIOS part's first bit (a 1, two
; cycles); a turbo part's pilot (100 ms) but for its last 100 halves or
; so, whether its cycles are rounded up or down to whole samples at 44.1
; or 48 kHz or not at all (turbo_skips).
BIOS_SKIP equ 4
; A half skipped this long is the lead's: the index was stray edges in it.
LEAD_LIKE equ 78

; The frames (at 60 Hz; 50 Hz gives more time) without a part before the
; checker says there is no signal, and after which a signal that stopped
; is judged as it came.
NO_SIGNAL_FRAMES equ 240
GONE_FRAMES equ 300

; The generated chains (tape_reader.asm)
CHAIN_LOOKS equ 128     ; 1.07 ms: past a lead half (0.71 ms)
chain_end equ no_edge

; Timing, in T-states and looks, from the look that saw the edge to the
; next half's first look, the exit's own JP included.
EXIT_T  equ 11
; LD A,B 5, CP 8, JP NC 11, DEC DE 7, LD A,D 5, OR E 5, LD B 8, JP NZ 11
SKIP_PATH_T equ EXIT_T + 60
; the skip's 60, LD HL 11, LD (nn),HL 17, LD HL 11, LD (nn),HL 17,
; LD A 8, LD (nn),A 14, LD HL 11, LD B 8, JP 11 (179: 6 looks but 1 T)
SWITCH_PATH_T equ EXIT_T + 60 + 108
; LD (HL),B 8, INC HL 7, LD A,H 5, CP 8, LD B 8, JP NZ 11 (58: 2 looks but 2 T)
RECORD_PATH_T equ EXIT_T + 47
SKIP_START equ (SKIP_PATH_T + LOOK_T / 2) / LOOK_T
SWITCH_START equ (SWITCH_PATH_T + LOOK_T / 2) / LOOK_T
RECORD_START equ (RECORD_PATH_T + LOOK_T / 2) / LOOK_T
; The search's paths differ by a few looks; its ranges are wide. Most
; poll the keys and frames (about 540 T-states, as the index's length
; measured in the emulator says); the index's end does not:
; exit 11, LD IY 16, JR 13, LD A,(nn) 14, OR A 5, JP NZ 11, LD A,B 5,
; CP 8, JR NC 8, CP 8, JR C 8, LD HL 11, INC (HL) 12, LD A,(HL) 8, CP 8,
; JR Z 8, LD B 8, JP (IY) 10
SEARCH_START equ 18
ENDING_PATH_T equ 172
ENDING_START equ (ENDING_PATH_T + LOOK_T / 2) / LOOK_T

        INCLUDE "checker_judge.asm"
        INCLUDE "checker_texts.asm"

main:   ld (entry_sp),sp
        call INITXT
        ld hl,msg_title
        call print
        ld hl,HIGH_CHAIN
        ld a,JP_P_OP
        ld de,exit_high
        call make_chain
        ld hl,LOW_CHAIN
        ld a,JP_M_OP
        ld de,exit_low
        call make_chain
        ld hl,results
        ld b,PARTS * RESULT_BYTES
clear_results:
        ld (hl),0
        inc hl
        djnz clear_results
        ld a,POLARITY_PART
        ld (next_part),a
        call frames_again
        ; on into find_lead

; Times halves until a lead, an index and its end have gone by.
find_lead:
        di
        ld sp,(entry_sp)
        xor a
        ld (lead_halves),a
        ld (index_halves),a
        ld (end_halves),a
        ld h,a
        ld l,a
        ld (index_looks),hl
        ld hl,search_high
        ld (exit_high+1),hl
        ld hl,search_low
        ld (exit_low+1),hl
        ld a,PSG_PORT_A         ; again after each text: the BIOS may select another
        out (PSG_SELECT),a
        ld c,PSG_READ
        ld b,0
        in a,(c)
        jp m,HIGH_CHAIN
        jp LOW_CHAIN

search_high:
        ld iy,LOW_CHAIN
        jr search_half
search_low:
        ld iy,HIGH_CHAIN
search_half:
        ld a,(end_halves)       ; the index's end: quick, its body follows
        or a
        jp nz,ending_half
        ld a,b
        ld (half),a
        call poll_user
        ld a,(half)
        cp LEAD_MIN
        jr c,not_lead
        cp LEAD_MAX
        jr nc,not_lead
        ld hl,(index_looks)     ; a lead half
        ld a,h
        or l
        jr nz,index_ends
        ld hl,lead_halves
        ld a,(hl)
        cp LEAD_HALVES
        jr nc,next_search
        inc (hl)
        jr next_search
index_ends:
        call part_of_index
        jr c,index_again
        ld a,1
        ld (end_halves),a
        jr next_search
index_again:                    ; no index after all: still the lead
        ld hl,0
        ld (index_looks),hl
        xor a
        ld (index_halves),a
        jr next_search
not_lead:                       ; in an index, or noise
        ld a,(lead_halves)
        cp LEAD_HALVES
        jr c,lead_spoilt
        ld a,(half)
        cp INDEX_MAX
        jr nc,index_stray
        cp INDEX_MIN
        jr c,index_stray
        ld hl,index_halves
        inc (hl)
        jr index_sum
index_stray:                    ; an index starts with a half of its own
        ld hl,(index_looks)
        ld a,h
        or l
        jr z,next_search
index_sum:
        ld a,(half)
        ld e,a
        ld d,0
        ld hl,(index_looks)
        add hl,de
        ld (index_looks),hl
        ld de,MOST_INDEX_LOOKS
        or a
        sbc hl,de
        jr nc,no_lead
        jr next_search
lead_spoilt:                    ; a stray edge costs a lead a few halves
        ld a,(half)
        cp GLITCH
        jr c,next_search
        ld hl,lead_halves
        ld a,(hl)
        sub LEAD_PENALTY
        jr nc,lead_left
        xor a
lead_left:
        ld (hl),a
        jr next_search
ending_half:
        ld a,b
        cp GLITCH
        jr c,ending_glitch
        cp LEAD_MAX
        jr nc,no_lead
        cp ENDING_MIN
        jr c,no_lead
        ld hl,end_halves
        inc (hl)
        ld a,(hl)
        cp INDEX_END_HALVES
        jr z,body_starts
ending_glitch:
        ld b,ENDING_START
        jp (iy)
next_search:
        ld b,SEARCH_START
        jp (iy)
no_lead:
        xor a
        ld (lead_halves),a
        ld (index_halves),a
        ld (end_halves),a
        ld h,a
        ld l,a
        ld (index_looks),hl
        jr next_search

; The index read: the body's first halves skipped, then HALVES of them
; recorded. As short as it can be: where a half at the fastest speed has
; gone by meanwhile, the chain of its level ends at its first look, and
; the next times the half after it.
body_starts:
        ld hl,skip_high
        ld (exit_high+1),hl
        ld hl,skip_low
        ld (exit_low+1),hl
        ld de,(skip_count)
        ld b,SEARCH_START
        jp (iy)

; The part the index's cycles number, in (part), and its body's halves to
; skip in (skip_count); carry where it is none expected: one that came
; before the one expected is left alone.
part_of_index:
        ld hl,(index_looks)
        ld de,INDEX_CYCLE_LOOKS / 2
        add hl,de
        ld de,INDEX_CYCLE_LOOKS
        push bc                 ; C: the input's port
        call divide
        pop bc
        ld a,l
        or a
        scf
        ret z
        ld (part),a
        ld hl,index_halves      ; more than half its halves its own: not noise in a lead
        cp (hl)
        ccf
        ret c
        ld a,(part)
        ld hl,next_part
        cp (hl)
        ret c
        cp PARTS + 1
        ccf
        ret c
        push bc
        call skip_of
        pop bc
        ld (skip_count),de
        or a
        ret

; No edge within a chain: silence, or a body cut short.
no_edge:
        ld hl,(exit_high+1)
        ld de,search_high
        or a
        sbc hl,de
        jr z,quiet_search
        ld a,(part)
        call result_of
        ld (hl),CUT
        jp find_lead
quiet_search:
        call poll_user
        jp find_lead

; DE = the halves to skip at the part's body: BIOS_SKIP, or for a turbo
; part its pilot's fewest halves at the usual rates, less about 100.
skip_of:
        ld de,BIOS_SKIP
        ld a,(part)
        sub FIRST_TURBO_PART
        ret c
        ld hl,turbo_skips
        add a,a
        ld e,a
        ld d,0
        add hl,de
        ld e,(hl)
        inc hl
        ld d,(hl)
        ret
turbo_skips:
        dw 960, 1270, 1500, 1660, 2100, 2100, 2650

skip_high:
        ld a,b
        cp LEAD_LIKE
        jp nc,find_lead
        dec de
        ld a,d
        or e
        ld b,SKIP_START
        jp nz,LOW_CHAIN
        ld hl,record_high
        ld (exit_high+1),hl
        ld hl,record_low
        ld (exit_low+1),hl
        ld a,0                  ; the first half recorded is low
        ld (first_level),a
        ld hl,halves
        ld b,SWITCH_START
        jp LOW_CHAIN
skip_low:
        ld a,b
        cp LEAD_LIKE
        jp nc,find_lead
        dec de
        ld a,d
        or e
        ld b,SKIP_START
        jp nz,HIGH_CHAIN
        ld hl,record_high
        ld (exit_high+1),hl
        ld hl,record_low
        ld (exit_low+1),hl
        ld a,1
        ld (first_level),a
        ld hl,halves
        ld b,SWITCH_START
        jp HIGH_CHAIN

record_high:
        ld (hl),b
        inc hl
        ld a,h
        cp HALVES_END / 100h
        ld b,RECORD_START
        jp nz,LOW_CHAIN
        jr recorded
record_low:
        ld (hl),b
        inc hl
        ld a,h
        cp HALVES_END / 100h
        ld b,RECORD_START
        jp nz,HIGH_CHAIN
recorded:
        ei
        ld a,(part)
        call tell_missing
        ld a,(part)
        inc a
        ld (next_part),a
        dec a
        call judge_part
        ld a,(part)
        call tell_part
        call frames_again
        ld a,(next_part)
        cp PARTS + 1
        jp c,find_lead
        jp verdict_and_return

; Frames and keys, while searching: CTRL+STOP goes back to BASIC; no part
; for NO_SIGNAL_FRAMES is said once; none for GONE_FRAMES after the first
; part ends the check with what it has.
poll_user:
        in a,(VDP_STATUS)
        rlca
        jr nc,pu_keys
        ld hl,(frames)
        inc hl
        ld (frames),hl
        ld de,NO_SIGNAL_FRAMES
        or a
        sbc hl,de
        call z,say_no_signal
        ld hl,(frames)
        ld de,GONE_FRAMES
        or a
        sbc hl,de
        jr c,pu_keys
        ld a,(next_part)
        cp POLARITY_PART + 1
        jr c,pu_keys
        ld sp,(entry_sp)
        ei
        ld a,PARTS + 1          ; the parts not yet come are missing
        call tell_missing
        jp verdict_and_return
        INCLUDE "tape_reader.asm"

; CTRL+STOP: back to BASIC.
user_stop:
        ld sp,(entry_sp)
        ei
        ret

say_no_signal:
        ld a,(next_part)
        cp POLARITY_PART
        ret nz
        ei
        ld hl,msg_no_signal
        call print
        di
        ld a,PSG_PORT_A
        out (PSG_SELECT),a
        ret

exit_high: jp 0
exit_low:  jp 0

; Work area, past the bytes on the tape.
entry_sp equ $
next_part equ entry_sp + 2      ; the part expected next
part    equ next_part + 1       ; the part being read
half    equ part + 1
lead_halves equ half + 1
index_looks equ lead_halves + 1
index_halves equ index_looks + 2
end_halves equ index_halves + 1
first_level equ end_halves + 1  ; the level of the body's first half recorded
frames  equ first_level + 1
skip_count equ frames + 2
results equ skip_count + 2
HIGH_CHAIN equ results + PARTS * RESULT_BYTES
LOW_CHAIN equ HIGH_CHAIN + CHAIN_BYTES
halves  equ (LOW_CHAIN + CHAIN_BYTES + 0FFh) & 0FF00h
HALVES  equ 400h
HALVES_END equ halves + HALVES
MEMORY_END equ HALVES_END
