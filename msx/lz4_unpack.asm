; Unpacks an LZ4 block (tape/lz4_block.h) as formats/lz4_pack.cpp packs it.
; It trusts the block: the loader has checked its CRC first.
;   in:  HL the packed bytes, BC their count, DE where the bytes go
;   out: DE one past the last byte written
;   clobbers AF, BC, HL; 6 bytes of stack beyond its return address
; A match copies forward byte by byte with LDIR, so one that overlaps the
; bytes it writes repeats them as the format means.

LZ4_LITERALS    equ 0F0h        ; the token's literals nibble
LZ4_MATCH       equ 0Fh         ; and its match's
LZ4_GOES_ON     equ 15          ; a nibble of it goes on in bytes
LZ4_BYTE_GOES_ON equ 255        ; a byte of it in the next
LZ4_MIN_MATCH   equ 4

lz4_unpack:
        push hl
        add hl,bc
        ex (sp),hl              ; the packed bytes' end, kept on the stack
lz4_sequence:
        ld a,(hl)               ; the token: literals high, match low
        inc hl
        push af
        and LZ4_LITERALS
        jr z,lz4_literals_done
        rrca
        rrca
        rrca
        rrca
        ld c,a
        ld b,0
        cp LZ4_GOES_ON
        call z,lz4_length_bytes
        ldir
lz4_literals_done:
        pop af                  ; the token
        pop bc                  ; the end: the last sequence stops after its literals
        push bc
        or a
        sbc hl,bc
        add hl,bc               ; keeps Z
        jr z,lz4_end
        ld c,(hl)               ; the offset, low byte first
        inc hl
        ld b,(hl)
        inc hl
        push hl
        ld h,d
        ld l,e
        and LZ4_MATCH           ; clears carry too
        sbc hl,bc               ; where the match is
        add a,LZ4_MIN_MATCH
        ld c,a
        ld b,0
        cp LZ4_GOES_ON+LZ4_MIN_MATCH
        jr z,lz4_long_match
lz4_match:
        ldir
        pop hl
        jr lz4_sequence
lz4_long_match:
        ex (sp),hl
        call lz4_length_bytes
        ex (sp),hl
        jr lz4_match
lz4_end:
        pop hl
        ret

; BC plus the bytes at HL that go on from a nibble of 15: each 255 goes on.
lz4_length_bytes:
        ld a,(hl)
        inc hl
        cp LZ4_BYTE_GOES_ON
        jr nz,lz4_last_length_byte
        inc b                   ; BC + 255, flags kept
        dec bc
        jr lz4_length_bytes
lz4_last_length_byte:
        add a,c
        ld c,a
        ret nc
        inc b
        ret
