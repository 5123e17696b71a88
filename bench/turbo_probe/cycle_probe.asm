; Times full cycles of the cassette input, rising edge to rising edge, and
; stores for each the polls it spent high and the polls it spent low (one
; byte each) from BUFFER up, until BUFFER_END; then it loops at DONE.
; XOR_LOOP=0: IN A,(C) sets the sign flag itself, so a poll is
;   INC / IN A,(C) / JP M|P = (4+1) + (12+2) + (10+1) = 30 T-states,
;   counting one wait state on every M1 cycle (two for the ED prefix).
; XOR_LOOP=1: the reader that does not know the level it waits on:
;   INC / IN A,(0A2h) / XOR B / AND 80h / JR Z = 5 + 12 + 5 + 8 + 13 = 43 T.
; Between two cycles the store costs the same each time, so it adds a
; constant to every count and does not blur them.

psg_select      equ 0A0h
psg_read        equ 0A2h
psg_port_a      equ 14
buffer          equ 0D000h
buffer_end_page equ 0F0h
input_bit       equ 80h

        org 0C000h
        di
        ld a,psg_port_a
        out (psg_select),a
        ld hl,buffer
        ld de,0

IF XOR_LOOP
        in a,(psg_read)
        and input_bit
        ld b,a
wait_edge:                      ; any edge, then the first rising one
        in a,(psg_read)
        xor b
        and input_bit
        jr z,wait_edge
        xor b
        ld b,a
        jr z,wait_edge          ; it fell: wait for the next, which rises
high_half:
        inc d
        in a,(psg_read)
        xor b
        and input_bit
        jr z,high_half
        ld a,b
        xor input_bit
        ld b,a
low_half:
        inc e
        in a,(psg_read)
        xor b
        and input_bit
        jr z,low_half
        ld a,b
        xor input_bit
        ld b,a
ELSE
        ld c,psg_read
wait_high_ends:
        in a,(c)
        jp m,wait_high_ends
wait_low_ends:
        in a,(c)
        jp p,wait_low_ends
high_half:
        inc d
        in a,(c)
        jp m,high_half
low_half:
        inc e
        in a,(c)
        jp p,low_half
ENDIF
        ld (hl),d
        inc hl
        ld (hl),e
        inc hl
        ld de,0
        ld a,h
        cp buffer_end_page
        jp nz,high_half
done:
        jr done
