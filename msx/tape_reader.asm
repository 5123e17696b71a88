; What the checker and the turbo loader share as readers of the cassette
; input: the chains of looks they write into RAM at the start, and CTRL+STOP
; read between halves. The loader that includes it defines CHAIN_LOOKS (a
; chain's looks), chain_end (where a chain that sees no edge goes), frames (a
; word: the frames counted) and user_stop (where CTRL+STOP goes). It includes
; this file right after its poll_user, whose frame count falls through into
; pu_keys, so that the search's paths keep their timing.

; Hardware
PPI_KEYS equ 0A9h       ; the keyboard row selected, 0 = pressed
PPI_C   equ 0AAh        ; low nibble: keyboard row; bit 4: motor, 0 = on
ROW_SELECT equ 0F0h     ; port C's bits that are not the row
STOP_ROW equ 7
STOP_KEY equ 10h
CTRL_ROW equ 6
CTRL_KEY equ 02h
VDP_STATUS equ 99h      ; bit 7: a frame has passed since the last read

; The generated chains
INC_B_OP equ 04h
ED_OP   equ 0EDh
IN_A_C_OP equ 78h
JP_OP   equ 0C3h
JP_P_OP equ 0F2h        ; leaves the chain when the input is low
JP_M_OP equ 0FAh        ; when it is high
LOOK_BYTES equ 6
JP_BYTES equ 3
CHAIN_BYTES equ CHAIN_LOOKS * LOOK_BYTES + JP_BYTES
LOOK_T  equ 30          ; INC B / IN A,(C) / JP cc with the MSX's wait states

; Returns unless CTRL and STOP are both held.
pu_keys:
        ld b,STOP_ROW
        call key_row
        and STOP_KEY
        ret nz
        ld b,CTRL_ROW
        call key_row
        and CTRL_KEY
        ret nz
        jp user_stop

; B = a keyboard row: A = its keys.
key_row:
        in a,(PPI_C)
        and ROW_SELECT
        or b
        out (PPI_C),a
        in a,(PPI_KEYS)
        ret

frames_again:
        ld hl,0
        ld (frames),hl
        ret

; HL = where, A = the exit jump, DE = its target: a chain of CHAIN_LOOKS
; looks, then a jump to chain_end; HL past it.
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
        call put_de
        djnz mc_look
        ld (hl),JP_OP
        inc hl
        ld de,chain_end
put_de: ld (hl),e
        inc hl
        ld (hl),d
        inc hl
        ret
