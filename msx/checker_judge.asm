; The checker's judgement of a part from its halves recorded: each cycle
; (a half and the next) read as its reader would, against the random bits
; the part carries (tape/check_signal.h), and how far its cycles stray.

; A part's result, RESULT_BYTES from results + (part - 1) * RESULT_BYTES
R_STATE equ 0           ; NOT_SEEN, SEEN, CUT or MISSING
R_ERRORS equ 1          ; cycles read wrong, at most 255
R_JITTER equ 2          ; the widest spread of a kind of cycle, in looks
R_MERGED equ 3          ; cycles of two or more merged
R_SPLIT equ 4           ; cycles split by a stray edge
R_GRADE equ 5           ; BAD, TIGHT (no error, no margin) or CLEAN; the polarity's RIGHT or INVERTED
R_SKEW  equ 6           ; first halves less second ones over SKEW_CYCLES, signed
RESULT_BYTES equ 8
NOT_SEEN equ 0
SEEN    equ 1
CUT     equ 2
MISSING equ 3
BAD     equ 0
TIGHT   equ 1
CLEAN   equ 2
UNCLEAR equ 0
INVERTED equ 1
RIGHT   equ 2
ERRORS_CAP equ 255

CYCLES  equ HALVES / 2 - 1      ; judged of those recorded, whichever half starts them
SKEW_CYCLES equ 128
; The polarity's cycles: a third against two thirds of 99 looks, 33 looks
; apart; a skew of under a quarter of that tells nothing.
POLARITY_SKEW equ SKEW_CYCLES * 8

; The BIOS parts: a 0 is a cycle at the baud rate, a 1 two at twice it,
; here in tenths of a look; the threshold between them at 3/4 of the long.
CYCLE_1200 equ 994
CYCLE_2400 equ 497
CYCLE_3600 equ 331
; The margin: how near the threshold a cycle may come, in sixteenths of
; the distance between the threshold and either kind's nominal length.
MARGIN_SIXTEENTHS equ 6
BIOS_THRESHOLD_TIMES equ 3      ; of the cycle's 40ths: 3/4 of it
GAP_FORTIETHS equ 1             ; the threshold's distance from either kind: 1/4
MERGED_TIMES equ 6              ; a cycle of 3/2 of a 0's is two merged
SPLIT_FORTIETHS equ 1           ; one under half a 1's a split

; The turbo parts, from the sum of PILOT_CYCLES pilot cycles: the
; threshold at 11/8 of a short cycle, as the loader's; 3/8 of a short
; cycle between it and either kind.
PILOT_CYCLES equ 16
PILOT_SKIP equ 4                ; cycles before them: the switch to recording may split one
TURBO_THRESHOLD_TIMES equ 11    ; of the sum's 128ths
TURBO_GAP_TIMES equ 3           ; of the sum's 128ths
TURBO_MERGED_TIMES equ 3        ; of the sum's 16ths: three short cycles
TURBO_SPLIT_SHIFT equ 5         ; the sum's 32nd: half a short cycle

; The random bits: tape/check_signal.h's LFSR.
LFSR_SEED equ 0ACE1h
LFSR_TAPS_HIGH equ 0B4h

; A = a part: its result judged from the halves recorded.
judge_part:
        ld (judged),a
        call result_of
        ld (result_at),hl
        ld (hl),SEEN
        ld hl,halves            ; the polarity's from the first half, whatever its level
        ld (first_cycle),hl
        ld a,(judged)
        cp POLARITY_PART
        call nz,first_cycle_of
        call skew_of
        ld hl,(result_at)
        ld de,R_SKEW
        add hl,de
        ld (hl),c
        inc hl
        ld (hl),b
        ld a,(judged)
        cp POLARITY_PART
        jp z,judge_polarity
        cp FIRST_TURBO_PART
        jp nc,judge_turbo
        ; a BIOS part: its thresholds from its baud rate's cycle
        sub FIRST_BIOS_PART
        add a,a
        ld e,a
        ld d,0
        ld hl,bios_cycles
        add hl,de
        ld e,(hl)
        inc hl
        ld d,(hl)
        push de
        ld b,BIOS_THRESHOLD_TIMES
        call fortieths
        ld (threshold),hl
        pop de
        push de
        ld b,GAP_FORTIETHS
        call fortieths
        call margin_of
        pop de
        push de
        ld b,MERGED_TIMES
        call fortieths
        ld (merged_at),hl
        pop de
        ld b,SPLIT_FORTIETHS
        call fortieths
        ld (split_at),hl
        ld a,1
        ld (bits_of_cycles),a
        call lfsr_start
        call lfsr_next          ; the first bit, skipped
        ld ix,(first_cycle)
        ld bc,CYCLES
        jp judge_cycles
bios_cycles:
        dw CYCLE_1200, CYCLE_2400, CYCLE_3600

; HL = a gap in looks: (margin) = its MARGIN_SIXTEENTHS.
margin_of:
        ex de,hl
        ld hl,0
        ld b,MARGIN_SIXTEENTHS
mo_times:
        add hl,de
        djnz mo_times
        ld b,4
mo_shift:
        srl h
        rr l
        djnz mo_shift
        ld (margin),hl
        ret

; DE = tenths of a look, B = times: HL = DE * B / 40.
fortieths:
        ld hl,0
fo_times:
        add hl,de
        djnz fo_times
        ld de,40
        jp divide

; HL / DE: HL = the quotient.
divide: ld bc,0
dv_more:
        or a
        sbc hl,de
        jr c,dv_done
        inc bc
        jr dv_more
dv_done:
        ld h,b
        ld l,c
        ret

; A turbo part: the pilot's sum gives the thresholds; its cycles are
; passed over, and the bits start at the first long cycle.
judge_turbo:
        ld ix,(first_cycle)
        ld bc,PILOT_SKIP * 2
        add ix,bc
        ld hl,0
        ld b,PILOT_CYCLES
jt_sum: call cycle_at
        add hl,de
        djnz jt_sum
        ld (pilot_sum),hl
        ld b,TURBO_THRESHOLD_TIMES
        call sum_128ths
        ld (threshold),hl
        ld b,TURBO_GAP_TIMES
        call sum_128ths
        call margin_of
        ld b,TURBO_MERGED_TIMES * 8
        call sum_128ths
        ld (merged_at),hl
        ld hl,(pilot_sum)
        ld b,TURBO_SPLIT_SHIFT
jt_split:
        srl h
        rr l
        djnz jt_split
        ld (split_at),hl
        xor a
        ld (bits_of_cycles),a
        call lfsr_start
        ld bc,CYCLES - PILOT_SKIP - PILOT_CYCLES
jt_pilot:
        push bc
        call cycle_at
        call is_long
        pop bc
        dec bc
        jr nc,jt_data
        ld a,b
        or c
        jr nz,jt_pilot
        jp judge_none           ; no data
jt_data:
        ld a,b
        or c
        jp z,judge_none
        push bc
        call lfsr_next          ; the first bit, a 1, just read
        pop bc
        ; on into judge_cycles

; IX = the cycles, BC = how many: each compared with the bits; bits_of_cycles
; 0: a cycle a bit (long 1, short 0); 1: the BIOS's (a long 0, two short 1).
judge_cycles:
        xor a
        ld (errors),a
        ld (merged),a
        ld (split),a
        ld (pending),a
        ld hl,0FFFFh
        ld (short_least),hl
        ld (long_least),hl
        ld hl,0
        ld (short_most),hl
        ld (long_most),hl
jc_cycle:
        push bc
        call cycle_at           ; DE = the cycle
        call count_strays
        call is_long            ; NC: long
        push af
        call nc,track_long
        pop af
        push af
        call c,track_short
        pop af
        ccf
        ld a,0
        rla                     ; 1: long
        ld b,a
        call expected_cycle     ; A = 1 where a long is expected
        cp b
        call nz,count_error
        pop bc
        dec bc
        ld a,b
        or c
        jr nz,jc_cycle
        jp grade

; A = 1 where the next cycle should be long.
expected_cycle:
        push bc
        ld a,(bits_of_cycles)
        or a
        jr nz,ec_bios
        call lfsr_next          ; carry: a 1, long
        ld a,0
        rla
        pop bc
        ret
ec_bios:
        ld a,(pending)
        or a
        jr z,ec_bit
        dec a                   ; the second short cycle of a 1
        ld (pending),a
        pop bc
        ret
ec_bit: call lfsr_next
        ld a,1
        jr nc,ec_done           ; a 0: one long cycle
        ld (pending),a          ; a 1: two short cycles
        xor a
ec_done:
        pop bc
        ret

count_error:
        ld hl,errors
        jr count_capped
; DE = a cycle: counted merged or split when it is.
count_strays:
        ld hl,(merged_at)
        or a
        sbc hl,de
        ld hl,merged
        call c,count_capped
        ld hl,(split_at)
        or a
        sbc hl,de
        ret c
        ret z
        ld hl,split
count_capped:
        ld a,(hl)
        cp ERRORS_CAP
        ret z
        inc (hl)
        ret

; DE = a cycle: NC when it is past the threshold.
is_long:
        ld hl,(threshold)
        or a
        sbc hl,de
        ccf
        ret

track_long:
        ld hl,long_least
        jr track
track_short:
        ld hl,short_least
; HL = a kind's least, then its most; DE = a cycle of that kind.
track:  push hl
        call get_hl
        or a
        sbc hl,de
        pop hl
        jr c,tr_most
        ld (hl),e
        inc hl
        ld (hl),d
        dec hl
tr_most:
        inc hl
        inc hl
        push hl
        call get_hl
        or a
        sbc hl,de
        pop hl
        ret nc
        ld (hl),e
        inc hl
        ld (hl),d
        ret

; HL = (HL)
get_hl: ld a,(hl)
        inc hl
        ld h,(hl)
        ld l,a
        ret

; The grade, the jitter, the counts into the part's result.
grade:  ld hl,(short_most)
        ld de,(short_least)
        call spread
        push hl
        ld hl,(long_most)
        ld de,(long_least)
        call spread
        pop de
        or a
        sbc hl,de
        add hl,de
        jr nc,gr_wider
        ex de,hl
gr_wider:
        ld a,h
        or a
        jr z,gr_jitter
        ld l,ERRORS_CAP
gr_jitter:
        ld ix,(result_at)
        ld (ix+R_JITTER),l
        ld a,(errors)
        ld (ix+R_ERRORS),a
        ld a,(merged)
        ld (ix+R_MERGED),a
        ld a,(split)
        ld (ix+R_SPLIT),a
        ld (ix+R_GRADE),BAD
        ld a,(errors)
        or a
        ret nz
        ld (ix+R_GRADE),TIGHT
        ld hl,(threshold)       ; the shorts' longest at most threshold - margin
        ld de,(margin)
        or a
        sbc hl,de
        ld de,(short_most)
        or a
        sbc hl,de
        ret c
        ld hl,(threshold)       ; the longs' shortest past threshold + margin
        ld de,(margin)
        add hl,de
        ld de,(long_least)
        or a
        sbc hl,de
        ret nc
        ld (ix+R_GRADE),CLEAN
        ret

; HL = most, DE = least of a kind: HL = their difference, 0 for a kind not seen.
spread: or a
        sbc hl,de
        ret nc
        ld hl,0
        ret

judge_none:
        ld ix,(result_at)
        ld (ix+R_ERRORS),ERRORS_CAP
        ld (ix+R_GRADE),BAD
        ld (ix+R_JITTER),0
        ret

; The polarity: its short halves are the ones written high.
judge_polarity:
        ld ix,(result_at)
        ld (ix+R_GRADE),UNCLEAR
        ld l,(ix+R_SKEW)
        ld h,(ix+R_SKEW+1)
        ld de,POLARITY_SKEW
        bit 7,h
        jr z,jp_long_first
        add hl,de               ; the first halves short
        ret c                   ; by too little
        ld a,(first_level)
        jr jp_level
jp_long_first:
        or a
        sbc hl,de
        ret c
        ld a,(first_level)
        xor 1
jp_level:                       ; A = the short halves' level
        or a
        ld (ix+R_GRADE),INVERTED
        ret z
        ld (ix+R_GRADE),RIGHT
        ret

; (first_cycle) = the first half recorded at the level written high, or
; the one after it; CYCLES from there are judged. The level written high
; is the polarity's (high where it is unclear, the signal as sent).
first_cycle_of:
        ld a,POLARITY_PART
        call result_of
        ld de,R_GRADE
        add hl,de
        ld a,(hl)
        cp INVERTED
        ld a,1
        jr nz,fc_level
        xor a
fc_level:
        ld hl,first_level
        xor (hl)
        ld hl,halves
        jr z,fc_found
        inc hl
fc_found:
        ld (first_cycle),hl
        ret

; BC = the first halves less the second ones over SKEW_CYCLES cycles.
skew_of:
        ld ix,(first_cycle)
        ld hl,0
        ld b,SKEW_CYCLES
sk_cycle:
        ld e,(ix+0)
        ld d,0
        add hl,de
        ld e,(ix+1)
        or a
        sbc hl,de
        inc ix
        inc ix
        djnz sk_cycle
        ld b,h
        ld c,l
        ret

; IX = two halves: DE = their sum, IX past them.
cycle_at:
        ld e,(ix+0)
        ld a,(ix+1)
        add a,e
        ld e,a
        ld a,0
        adc a,a
        ld d,a
        inc ix
        inc ix
        ret

; B = times: HL = (pilot_sum) * B / 128.
sum_128ths:
        ld de,(pilot_sum)
        ld hl,0
s1_times:
        add hl,de
        djnz s1_times
        ld b,7
s1_shift:
        srl h
        rr l
        djnz s1_shift
        ret

lfsr_start:
        ld hl,LFSR_SEED
        ld (lfsr),hl
        ret
; Carry = the next bit.
lfsr_next:
        ld hl,(lfsr)
        srl h
        rr l
        jr nc,ln_kept
        ld a,h
        xor LFSR_TAPS_HIGH
        ld h,a
        scf
ln_kept:
        ld (lfsr),hl
        ret

; A = a part: HL = its result.
result_of:
        dec a
        ld l,a
        ld h,0
        add hl,hl
        add hl,hl
        add hl,hl               ; RESULT_BYTES
        ld de,results
        add hl,de
        ret
