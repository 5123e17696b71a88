; The setup check: BLOAD"CAS:",R loads and runs it; it times the test
; signal that follows (tape/check_signal.h) and tells on the screen what it
; found. It runs where BASIC loaded it and changes no slots.
;
; Halves are timed with chains of looks it writes into RAM at the start, as
; the turbo loader's (msx/turbo_loader.asm): INC B / IN A,(C) / JP cc, 30
; T-states a look with the MSX's wait states. The high chain looks while the
; input is high and leaves through exit_high when it falls, the low chain
; the other way round; each exit jumps on to the handler of the moment. A
; handler starts the next half's count at the looks its own path spent
; (*_START), so that every count is the half's length in looks.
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
PPI_KEYS equ 0A9h       ; the keyboard row selected, 0 = pressed
PPI_C   equ 0AAh        ; low nibble: keyboard row
ROW_SELECT equ 0F0h
STOP_ROW equ 7
STOP_KEY equ 10h
CTRL_ROW equ 6
CTRL_KEY equ 02h
VDP_STATUS equ 99h      ; bit 7: a frame has passed since the last read

; The signal (tape/check_signal.h), in looks of 30 T-states (8.38 us)
PARTS   equ 11
POLARITY_PART equ 1
FIRST_BIOS_PART equ 2
FIRST_TURBO_PART equ 5
LEAD_MIN equ 62         ; a lead half (700 Hz) is 85 looks
LEAD_MAX equ 112
INDEX_MIN equ 26        ; an index half (1400 Hz) 43
INDEX_MAX equ 58
LEAD_HALVES equ 32      ; lead halves in a row before an index counts
INDEX_END_HALVES equ 4  ; the two lead cycles after the index
MOST_INDEX_HALVES equ 2 * PARTS + 1
; Halves skipped at a body's start: a BIOS part's first bit (a 1, two
; cycles); a turbo part's pilot, but for its last fifth or so (100 ms
; of cycles 8/11 of the speed's mean, as many halves as a quarter of the
; speed in bits a second).
BIOS_SKIP equ 4

; The frames (at 60 Hz; 50 Hz gives more time) without a part before the
; checker says there is no signal, and after which a signal that stopped
; is judged as it came.
NO_SIGNAL_FRAMES equ 240
GONE_FRAMES equ 300

; The generated chains
INC_B_OP equ 04h
ED_OP   equ 0EDh
IN_A_C_OP equ 78h
JP_OP   equ 0C3h
JP_P_OP equ 0F2h        ; leaves the chain when the input is low
JP_M_OP equ 0FAh        ; when it is high
LOOK_BYTES equ 6
CHAIN_LOOKS equ 128     ; 1.07 ms: past a lead half (0.71 ms)
JP_BYTES equ 3
CHAIN_BYTES equ CHAIN_LOOKS * LOOK_BYTES + JP_BYTES

; Timing, in T-states and looks, from the look that saw the edge to the
; next half's first look, the exit's own JP included.
LOOK_T  equ 30
EXIT_T  equ 11
; DEC DE 7, LD A,D 5, OR E 5, LD B 8, JP NZ 11
SKIP_PATH_T equ EXIT_T + 36
; the skip's 36, LD HL 11, LD (nn),HL 17, LD HL 11, LD (nn),HL 17,
; LD A 8, LD (nn),A 14, NOP 5 * 5, INC DE 7, LD HL 11, LD B 8, JP 11
SWITCH_PATH_T equ EXIT_T + 36 + 169
; LD (HL),B 8, INC HL 7, LD A,H 5, CP 8, LD B 8, JP NZ 11
RECORD_PATH_T equ EXIT_T + 47
SKIP_START equ (SKIP_PATH_T + LOOK_T / 2) / LOOK_T
SWITCH_START equ (SWITCH_PATH_T + LOOK_T / 2) / LOOK_T
RECORD_START equ (RECORD_PATH_T + LOOK_T / 2) / LOOK_T
; The search's paths differ by a few looks; its ranges are wide. Most
; poll the keys and frames (about 390 T-states); the index's end does not:
; exit 11, LD IY 16, JR 13, LD A,(nn) 14, OR A 5, JR NZ 13, LD A,B 5,
; CP 8, JR NC 8, CP 8, JR C 8, LD HL 11, INC (HL) 12, LD A,(HL) 8, CP 8,
; JR Z 8, LD B 8, JP (IY) 10
SEARCH_START equ 13
ENDING_PATH_T equ 174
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
        jr nz,ending_half
        ld a,b
        ld (half),a
        call poll_user
        ld a,(half)
        ld hl,index_halves
        cp INDEX_MIN
        jr c,no_lead
        cp INDEX_MAX
        jr c,index_half
        cp LEAD_MAX
        jr nc,no_lead
        cp LEAD_MIN
        jr c,no_lead
        ld a,(hl)               ; a lead half
        or a
        jr nz,index_ends
        ld hl,lead_halves
        ld a,(hl)
        cp LEAD_HALVES
        jr nc,next_search
        inc (hl)
        jr next_search
index_ends:
        call part_of_index
        jr c,no_lead
        ld a,1
        ld (end_halves),a
        jr next_search
index_half:
        ld a,(lead_halves)
        cp LEAD_HALVES
        jr c,no_lead
        ld a,(hl)
        cp MOST_INDEX_HALVES
        jr nc,no_lead
        inc (hl)
        jr next_search
ending_half:
        ld a,b
        cp LEAD_MAX
        jr nc,no_lead
        cp LEAD_MIN
        jr c,no_lead
        ld hl,end_halves
        inc (hl)
        ld a,(hl)
        cp INDEX_END_HALVES
        jr z,body_starts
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
        ld a,(index_halves)
        inc a
        srl a
        ld (part),a
        ld hl,next_part
        cp (hl)
        ret c
        cp PARTS + 1
        ccf
        ret c
        call skip_of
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
; part a quarter of its speed.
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
        dw 1000, 1250, 1500, 1750, 2000, 2250, 2500

skip_high:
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
        nop                     ; the switch as long as SWITCH_PATH_T says
        nop
        nop
        nop
        nop
        inc de
        ld hl,halves
        ld b,SWITCH_START
        jp LOW_CHAIN
skip_low:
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
        nop
        nop
        nop
        nop
        nop
        inc de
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
pu_keys:
        ld b,STOP_ROW
        call key_row
        and STOP_KEY
        ret nz
        ld b,CTRL_ROW
        call key_row
        and CTRL_KEY
        ret nz
        ld sp,(entry_sp)
        ei
        ret                     ; to BASIC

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

frames_again:
        ld hl,0
        ld (frames),hl
        ret

; B = a keyboard row: A = its keys.
key_row:
        in a,(PPI_C)
        and ROW_SELECT
        or b
        out (PPI_C),a
        in a,(PPI_KEYS)
        ret

; HL = where, A = the exit jump, DE = its target: a chain of CHAIN_LOOKS
; looks, then a jump to no_edge.
make_chain:
        ld b,CHAIN_LOOKS
mc_look:
        ld (hl),INC_B_OP
        inc hl
        ld (hl),ED_OP
        inc hl
        ld (hl),IN_A_C_OP
        inc hl
        ld (hl),a
        inc hl
        ld (hl),e
        inc hl
        ld (hl),d
        inc hl
        djnz mc_look
        ld (hl),JP_OP
        inc hl
        ld (hl),no_edge & 0FFh
        inc hl
        ld (hl),no_edge / 100h
        ret

exit_high: jp 0
exit_low:  jp 0

; Work area, past the bytes on the tape.
entry_sp equ $
next_part equ entry_sp + 2      ; the part expected next
part    equ next_part + 1       ; the part being read
half    equ part + 1
lead_halves equ half + 1
index_halves equ lead_halves + 1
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
