; What the checker prints: a line a part as it is judged, then the
; verdict, each finding with what to do on the PC. Lines stay within 37
; columns, MSX BASIC's screen width.
CR      equ 13
LF      equ 10
TEN     equ 10
US_TIMES equ 67         ; a look is 67/8 us (8.38)
US_SHIFT equ 3
SKEW_SHIFT equ 7        ; the skew's sum over SKEW_CYCLES to a mean
SKEW_LIMIT equ 5        ; looks (42 us) of mean skew at 1200 baud: clipped
TOP_SPEED_PART equ PARTS

; HL = a text, ended by 0.
print:  ld a,(hl)
        or a
        ret z
        push hl
        call CHPUT
        pop hl
        inc hl
        jr print

; HL printed in decimal.
print_number:
        ld b,0                  ; digits held on the stack
pn_digit:
        push bc
        ld de,TEN
        call divide_rest        ; HL = HL / 10, A = the rest
        pop bc
        add a,'0'
        push af
        inc b
        ld a,h
        or l
        jr nz,pn_digit
pn_print:
        pop af
        push bc
        call CHPUT
        pop bc
        djnz pn_print
        ret

; HL / DE: HL = the quotient, A = the rest (under 256).
divide_rest:
        ld bc,0
dr_more:
        or a
        sbc hl,de
        jr c,dr_done
        inc bc
        jr dr_more
dr_done:
        add hl,de
        ld a,l
        ld h,b
        ld l,c
        ret

; A = a part: its name printed.
print_part_name:
        dec a
        add a,a
        ld e,a
        ld d,0
        ld hl,part_names
        add hl,de
        call get_hl
        jp print

; A = a part: its kind and name printed.
print_part_label:
        ld hl,msg_turbo
        cp FIRST_TURBO_PART
        jr nc,pl_kind
        ld hl,msg_bios
        cp FIRST_BIOS_PART
        jr nc,pl_kind
        ld hl,msg_nothing
pl_kind:
        push af
        call print
        pop af
        jr print_part_name

; A = the part that came: those expected before it said missing.
tell_missing:
        ld hl,next_part
        cp (hl)
        ret z
        ret c
        push af
        ld a,(hl)
        push af
        call result_of
        ld a,(hl)
        cp CUT
        jr z,tm_cut
        ld (hl),MISSING
        pop af
        call print_part_label
        ld hl,msg_missing
        jr tm_next
tm_cut: pop af
        call print_part_label
        ld hl,msg_cut
tm_next:
        call print
        ld hl,next_part
        inc (hl)
        pop af
        jr tell_missing

; A = a part just judged: its line.
tell_part:
        push af
        call print_part_label
        pop af
        push af
        call result_of
        ld (told_at),hl
        pop af
        ld ix,(told_at)
        cp POLARITY_PART
        jr nz,tp_timed
        ld a,(ix+R_GRADE)
        ld hl,msg_unclear
        cp UNCLEAR
        jp z,print
        ld hl,msg_inverted
        cp INVERTED
        jp z,print
        ld hl,msg_right
        jp print
tp_timed:
        ld hl,msg_jitter
        call print
        ld ix,(told_at)
        ld l,(ix+R_JITTER)
        call looks_in_us
        call print_number
        ld ix,(told_at)
        ld a,(ix+R_GRADE)
        ld hl,msg_clean
        cp CLEAN
        jp z,print
        ld hl,msg_tight
        cp TIGHT
        jp z,print
        ld hl,msg_errors
        jp print

; L = looks: HL = microseconds.
looks_in_us:
        ld h,0
        ld e,l
        ld d,h
        ld b,US_TIMES - 1
lu_times:
        add hl,de
        djnz lu_times
        ld b,US_SHIFT
lu_shift:
        srl h
        rr l
        djnz lu_shift
        ret

; The verdict, then back to BASIC.
verdict_and_return:
        ld hl,msg_verdict
        call print
        call lost_parts
        ld hl,msg_comes_and_goes
        call nz,print
        ld a,POLARITY_PART
        call result_of
        ld de,R_GRADE
        add hl,de
        ld a,(hl)
        cp INVERTED
        ld hl,msg_add_invert
        call z,print
        call say_bios_clean
        call say_turbo
        call say_pattern
        ld sp,(entry_sp)
        ei
        ret

; NZ when a part was missing or cut short.
lost_parts:
        ld a,POLARITY_PART
lp_part:
        push af
        call result_of
        ld b,(hl)
        pop af
        dec b                   ; SEEN
        jr nz,lp_lost
        inc a
        cp PARTS + 1
        jr c,lp_part
        xor a
        ret
lp_lost:
        or 1
        ret

; A = a part: Z when it read clean.
part_clean:
        call result_of
        ld a,(hl)
        cp SEEN
        ret nz
        ld de,R_GRADE
        add hl,de
        ld a,(hl)
        cp CLEAN
        ret

say_bios_clean:
        ld hl,msg_bios_clean
        call print
        ld c,FIRST_BIOS_PART
        ld b,0                  ; the clean ones said
sbc_part:
        push bc
        ld a,c
        call part_clean
        pop bc
        jr nz,sbc_next
        inc b
        ld a,c
        push bc
        call print_part_name
        pop bc
sbc_next:
        inc c
        ld a,c
        cp FIRST_TURBO_PART
        jr c,sbc_part
        ld hl,msg_none
        inc b
        dec b
        jr z,sbc_end
        ld hl,msg_baud
sbc_end:
        jp print

; The highest turbo speed that reads clean with those below it.
say_turbo:
        ld c,FIRST_TURBO_PART
st_part:
        push bc
        ld a,c
        call part_clean
        pop bc
        jr nz,st_failed
        inc c
        ld a,c
        cp TOP_SPEED_PART + 1
        jr c,st_part
st_failed:
        dec c
        ld a,c
        ld (best_part),a
        cp FIRST_TURBO_PART
        ld hl,msg_no_turbo
        jp c,print
        ld hl,msg_add_turbo
        call print
        ld a,c
        call print_part_name
        ld hl,msg_end_line
        call print
        ld a,FIRST_TURBO_PART - 1  ; the BIOS's ceiling, where the first stage plays
        call part_clean
        ret z
        ld hl,msg_stage_speed
        jp print

; What the failures of the parts that came suggest, where there are any.
say_pattern:
        ld c,FIRST_BIOS_PART
sp_part:
        push bc
        ld a,c
        call result_of
        pop bc
        ld a,(hl)
        cp SEEN
        jr nz,sp_next
        push bc
        ld a,c
        call part_clean
        pop bc
        jr nz,sp_bad
sp_next:
        inc c
        ld a,c
        cp TOP_SPEED_PART + 1
        jr c,sp_part
        ret
sp_bad: call any_merged
        ld hl,msg_too_quiet
        jp nz,print
        ld a,FIRST_BIOS_PART
        call result_of
        ld de,R_SKEW
        add hl,de
        call get_hl
        ld b,SKEW_SHIFT
sp_mean:
        sra h
        rr l
        djnz sp_mean
        bit 7,h
        jr z,sp_positive
        xor a
        sub l
        ld l,a
sp_positive:
        ld a,l
        cp SKEW_LIMIT
        jr c,sp_low_pass
        push hl
        ld hl,msg_skew
        call print
        pop hl
        call looks_in_us
        call print_number
        ld hl,msg_clipped
        jp print
sp_low_pass:                    ; the fast parts fail, the slow ones read clean
        ld hl,msg_noise
        ld a,FIRST_BIOS_PART
        call part_clean
        jp nz,print
        ld a,FIRST_BIOS_PART + 1
        call part_clean
        jp nz,print
        ld hl,msg_low_pass
        jp print

; NZ when a part that did not read clean had cycles merged.
any_merged:
        ld c,FIRST_BIOS_PART
am_part:
        push bc
        ld a,c
        call part_clean
        pop bc
        jr z,am_next
        ld a,c
        push bc
        call result_of
        pop bc
        ld de,R_MERGED
        add hl,de
        ld a,(hl)
        or a
        ret nz
am_next:
        inc c
        ld a,c
        cp TOP_SPEED_PART + 1
        jr c,am_part
        xor a
        ret

part_names:
        dw name_polarity, name_1200, name_2400, name_3600
        dw name_4000, name_5000, name_6000, name_7000, name_8000, name_9000, name_10000
name_polarity: db "Polarity",0
name_1200:  db " 1200",0
name_2400:  db " 2400",0
name_3600:  db " 3600",0
name_4000:  db " 4000",0
name_5000:  db " 5000",0
name_6000:  db " 6000",0
name_7000:  db " 7000",0
name_8000:  db " 8000",0
name_9000:  db " 9000",0
name_10000: db " 10000",0

msg_title:  db "Setup check of the tape signal",CR,LF
            db "Play it on the PC: qelbsave --check",CR,LF
            db "Waiting for the test signal...",CR,LF,0
msg_no_signal:
            db "No signal yet: a loose plug, the",CR,LF
            db "wrong socket, the volume at 0, a",CR,LF
            db "phone's screen lock? CTRL+STOP quits",CR,LF,0
msg_turbo:  db "Turbo",0
msg_bios:   db "BIOS",0
msg_nothing: db 0
msg_missing: db ": missing",CR,LF,0
msg_cut:    db ": cut short",CR,LF,0
msg_right:  db ": right",CR,LF,0
msg_inverted: db ": inverted",CR,LF,0
msg_unclear: db ": unclear",CR,LF,0
msg_jitter: db ": jitter ",0
msg_clean:  db " us, clean",CR,LF,0
msg_tight:  db " us, no margin",CR,LF,0
msg_errors: db " us, errors",CR,LF,0
msg_verdict: db "Verdict:",CR,LF,0
msg_comes_and_goes:
            db "The signal comes and goes: a loose",CR,LF
            db "plug, the wrong socket, the volume",CR,LF
            db "at 0, a phone's screen lock?",CR,LF,0
msg_add_invert: db "Inverted: add --invert",CR,LF,0
msg_bios_clean: db "Clean at",0
msg_baud:   db " baud",CR,LF,0
msg_none:   db " no BIOS speed",CR,LF,0
msg_add_turbo: db "Turbo: add --turbo",0
msg_end_line: db CR,LF,0
msg_no_turbo: db "Turbo: none, 4000 fails",CR,LF,0
msg_stage_speed:
            db "but its first stage plays at 3600",CR,LF
            db "baud: if it fails, no --turbo",CR,LF,0
msg_too_quiet:
            db "Edges missing: too quiet? Turn the",CR,LF
            db "volume up on the PC",CR,LF,0
msg_skew:   db "Highs and lows differ by ",0
msg_clipped: db " us:",CR,LF
            db "clipped or distorted? Turn the volume",CR,LF
            db "down, effects off on the PC",CR,LF,0
msg_noise:
            db "Slow cycles break up: noise or hum?",CR,LF
            db "The cable and its plugs, the volume",CR,LF
            db "up on the PC",CR,LF,0
msg_low_pass:
            db "Fast cycles fade first: a low-pass",CR,LF
            db "in the way? Tone controls and",CR,LF
            db "effects off, a better cable",CR,LF,0

best_part:  db 0
told_at:    dw 0
; The judgement's work area (on the tape as zeros, set before use).
judged:     db 0
result_at:  dw 0
threshold:  dw 0
margin:     dw 0
merged_at:  dw 0
split_at:   dw 0
pilot_sum:  dw 0
bits_of_cycles: db 0
pending:    db 0
errors:     db 0
merged:     db 0
split:      db 0
short_least: dw 0
short_most: dw 0
long_least: dw 0
long_most:  dw 0
lfsr:       dw 0
first_cycle: dw 0
