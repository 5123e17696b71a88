; The first stage of a turbo tape: BLOAD"CAS:",R loads and runs it; it reads
; the turbo blocks that follow on the tape (tape/turbo_format.h) with its
; own reader, interrupts off.
;
; The reader times whole cycles with loops it writes into RAM at the start:
; unrolled looks of INC B / IN A,(C) / JP cc (30 T-states with the MSX's
; wait states), so that no look spends time on a counter's overflow, and a
; level that never changes runs off the chain's end, back to the pilot search.
; A pair is a chain timing the first half, a stub that keeps that half's
; count in (half), and a chain timing the second. Each path between two
; cycles starts its count at the looks it spent itself (*_START), so that
; every count is the cycle's length in looks whatever path came before.

; The player moves it by whole pages out of a binary's way: assembled again
; a page higher, only its addresses' high bytes may change (CMakeLists.txt),
; so no address here is worked out across a page.
        IF DEFINED ORIGIN
        ELSE
ORIGIN  equ 0C000h
        ENDIF
        org ORIGIN
start:  jp main

; Filled in by the player for each file.
blocks: db 0            ; turbo blocks on the tape
base:   dw 0            ; where the first block's bytes go
length: dw 0            ; the file's bytes in all
run_at: dw 0            ; a binary's execution address, 0 for a ROM
mirror: dw 0            ; where a 16 KiB ROM is seen again, 0 for nowhere
kind:   db 0            ; 0 a ROM, 1 a binary

; The format (tape/turbo_format.h)
BLOCK_LENGTH equ 1000h
HEADER_BYTES equ 5
FLAGS_AT equ 1          ; in the header: number, flags, length (low first), check
LENGTH_AT equ 2
CHECK_BYTES equ 2       ; the CRC after the payload, high byte first
PACKED  equ 01h
HEADER_SEED equ 5Ah
CRC_START equ 0FFFFh
CRC_HIGH_POLY equ 0F0h  ; x << 12's bits in the high byte (CRC-16/CCITT-FALSE, byte-wise)
CRC_LOW_POLY equ 0E0h   ; x << 5's bits in the low byte
LOW_NIBBLE equ 0Fh
HIGH_BITS_OF_5 equ 1Fh
TOO_LONG_HIGH equ BLOCK_LENGTH / 100h + 1 ; a length's high byte no header has

; Hardware
PSG_SELECT equ 0A0h
PSG_READ equ 0A2h
PSG_PORT_A equ 14       ; bit 7: the cassette input
PPI_MODE equ 0ABh       ; bit set/reset of port C
MOTOR_ON equ 08h        ; reset bit 4
MOTOR_OFF equ 09h       ; set bit 4
QUIET_FRAMES equ 900    ; 15 s at 60 Hz (18 s at 50 Hz) of nothing read

; The generated chains (tape_reader.asm)
LD_A_B_OP equ 78h
LD_NN_A_OP equ 32h
CHAIN_LOOKS equ 32      ; 270 us: past the longest half, the mark's at 4000 bit/s
                        ; (190 us); BUFFER_END stays below a disk drive's work area
chain_end equ find_pilot ; no edge within a chain: the tape has stopped or gone quiet

; Timing, in T-states and looks. A path's T-states run from the look that
; saw the edge to the next cycle's first look, plus the stub.
STUB_T  equ 19          ; LD A,B / LD (half),A
SENTINEL equ 1          ; the bit that leaves a byte's RL after eight
LOCK_CYCLES equ 16      ; agreeing pilot cycles averaged
LOCK_COUNTS equ LOCK_CYCLES + 2 ; the first partial, the next the first compared with
MIN_COUNT equ 4         ; a pilot cycle's count at the fastest speed is 7
MAX_COUNT equ 40        ; and 23 at the slowest

; The thresholds, fractions of the pilot's cycle of TIMES / 2^k, for scale
; as TIMES and 4 - k (the sum it scales is of 16 cycles).
ONE_TIMES equ 11        ; a 1 is longer than 11/8
ONE_TURNS equ 4 - 3
MARK_TIMES equ 19       ; the mark's cycle, 4/3 at the least, than 19/16
MARK_TURNS equ 4 - 4
PILOT_TIMES equ 3       ; a pilot cycle than 3/4
PILOT_TURNS equ 4 - 2
LONG_HALF_TIMES equ 13  ; the mark's long half than 13/16: a short cycle's
LONG_HALF_TURNS equ 4 - 4 ; high half is 2/3 where it has three samples
OTHER_HALF_TIMES equ 1  ; and its other half, seen from its first, than 1/2:
OTHER_HALF_TURNS equ 4 - 1 ; the path to the first look counts in the first
TOO_LONG_TIMES equ 2    ; no cycle before the data is twice as long
TOO_LONG_TURNS equ 4 - 0

; after_search 11, LD (HL),B 8, INC HL 7, NOP 5, NOP 5, DEC E 5, LD B 8, JP NZ 11
LOCK_PATH_T equ 60 + STUB_T
; LD A 8, CP B 5, RL (HL) 17, LD B 8, JP NC 11, JP (IY) 10
BIT_PATH_T equ 59 + STUB_T
; the bit's 49, INC HL 7, DEC DE 7, LD A,D 5, OR E 5, JP NZ 11,
; LD (HL) 11, LD B 8, JP 11, JP (IY) 10
BYTE_PATH_T equ 124 + STUB_T
; the bit's 49 and the byte's 35, POP DE 11, LD A,D 5, CP 8, JP NC 11,
; INC DE 7, INC DE 7, LD SP 11, LD B 8, JP (IY) 10
HEADER_PATH_T equ 162 + STUB_T
; after_search 11, LD A,B 5, CP 8, JP NC 11, CP 8, JP C 11, DEC DE 7,
; LD A,D 5, OR E 5, LD B 8, JP NZ 11
MARK_PATH_T equ 90 + STUB_T
; after_search 11, LD (nn),DE 22, LD DE 11, LD B 8, JP 11
FIRST_MARK_PATH_T equ 63 + STUB_T
; after_search 11, LD A,B 5, CP 8, JP NC 11, CP 8, JP NC 11, LD A 14,
; CP 8, JP C 11, LD DE 11, LD B 8, JP 11, JP (IY) 10
NORMAL_PATH_T equ 127 + STUB_T
; after the IN that saw it: JP P 11, LD IY 16, LD DE 11, LD B 8, JP 11, JP (IY) 10
INVERTED_PATH_T equ 67 + STUB_T
LOCK_START equ (LOCK_PATH_T + LOOK_T / 2) / LOOK_T
BIT_START equ (BIT_PATH_T + LOOK_T / 2) / LOOK_T
BYTE_START equ (BYTE_PATH_T + LOOK_T / 2) / LOOK_T
HEADER_START equ (HEADER_PATH_T + LOOK_T / 2) / LOOK_T
MARK_START equ (MARK_PATH_T + LOOK_T / 2) / LOOK_T
FIRST_MARK_START equ (FIRST_MARK_PATH_T + LOOK_T / 2) / LOOK_T
NORMAL_START equ (NORMAL_PATH_T + LOOK_T / 2) / LOOK_T
INVERTED_START equ (INVERTED_PATH_T + LOOK_T / 2) / LOOK_T

main:   ld (entry_sp),sp
        call note_slots
        ld a,(kind)
        or a
        jr nz,ram_ready
        call find_ram
        call ram_enough
        jr z,ram_ready
        call restore
        ld hl,msg_no_ram
        jp print
ram_ready:
        ld hl,SEARCH_PAIR
        ld de,after_search
        ld bc,JP_P_OP * 256 + JP_M_OP
        call make_pair
        ld de,data_bit          ; the normal pair follows
        ld bc,JP_P_OP * 256 + JP_M_OP
        call make_pair
        ld de,data_bit
        ld bc,JP_M_OP * 256 + JP_P_OP
        call make_pair          ; the inverted pair: low half first
        ld a,1
        ld (block),a
        xor a
        ld (told),a
        call frames_again
        call show_block
        ld a,MOTOR_ON
        out (PPI_MODE),a
        ; on into find_pilot

; Locks onto a pilot: LOCK_COUNTS cycles timed, each of the last
; LOCK_CYCLES within a quarter of the one before, their mean the speed.
find_pilot:
        di
        ld sp,(entry_sp)
        call poll_user
        ld a,PSG_PORT_A         ; again after each text: the BIOS may select another
        out (PSG_SELECT),a
        ld c,PSG_READ
        ld hl,lock_store
        ld (after_search+1),hl
        ld hl,lock_counts
        ld e,LOCK_COUNTS
        ld b,0
        jp SEARCH_PAIR
lock_store:
        ld (hl),b
        inc hl
        nop                     ; as long as a bit's path, so that both count alike
        nop
        dec e
        ld b,LOCK_START
        jp nz,SEARCH_PAIR
        ld hl,lock_counts+1
        ld a,(hl)
        cp MIN_COUNT
        jr c,find_pilot
        cp MAX_COUNT
        jr nc,find_pilot
        ld de,0                 ; their sum
        ld b,LOCK_CYCLES
lock_check:
        ld a,(hl)               ; the one before
        inc hl
        sub (hl)
        jr nc,lock_difference
        neg
lock_difference:
        add a,a
        jr c,find_pilot
        add a,a
        jr c,find_pilot
        dec hl
        cp (hl)                 ; four times the difference against the one before
        inc hl
        jr z,lock_agrees
        jr nc,find_pilot
lock_agrees:
        ld a,(hl)
        add a,e
        ld e,a
        jr nc,lock_summed
        inc d
lock_summed:
        djnz lock_check
        ; the thresholds, from the sum of LOCK_CYCLES counts
        ld b,ONE_TIMES
        ld a,ONE_TURNS
        call scale
        ld (bit_threshold+1),a
        ld b,MARK_TIMES
        ld a,MARK_TURNS
        call scale
        ld (mark_cycle+1),a
        ld b,PILOT_TIMES
        ld a,PILOT_TURNS
        call scale
        ld (pilot_short+1),a
        ld b,LONG_HALF_TIMES
        ld a,LONG_HALF_TURNS
        call scale
        ld (long_half+1),a
        ld b,OTHER_HALF_TIMES
        ld a,OTHER_HALF_TURNS
        call scale
        ld (long_second_half+1),a
        ld b,TOO_LONG_TIMES
        ld a,TOO_LONG_TURNS
        call scale
        ld (too_long+1),a
        ; the mark next, then the header's bytes straight into the block's buffer
        ld de,mark_check
        ld hl,first_mark
        ld (after_search+1),hl
        ld iy,NORMAL_PAIR
        ld hl,block_buffer
        ld (hl),SENTINEL
        ld a,SENTINEL
        ld (block_buffer+HEADER_BYTES),a
        ld sp,block_buffer+LENGTH_AT    ; where header_done pops the length from
        ld b,0
        jp SEARCH_PAIR                  ; the first cycle is partial: first_mark skips it
first_mark:
        ld (after_search+1),de
        ld de,0                         ; 65,536: the most pilot cycles before a mark
        ld b,FIRST_MARK_START
        jp SEARCH_PAIR

; The search pair ends here each cycle: lock_store, first_mark or mark_check.
after_search:
        jp lock_store

; The mark is a cycle of 3/2 of the pilot's (4/3 where a short cycle has
; three samples, its halves two and one); its long half is its first when
; the signal arrives as sent, then the data starts at the next rising edge;
; when it is its second, the signal is inverted and the data starts at the
; next falling edge.
mark_check:
        ld a,b
mark_cycle:
        cp 0
        jp nc,mark_found
pilot_short:
        cp 0
        jp c,find_pilot
        dec de
        ld a,d
        or e
        ld b,MARK_START
        jp nz,SEARCH_PAIR
        jp find_pilot
mark_found:
too_long:
        cp 0
        jp nc,find_pilot
        ld a,(half)
long_half:
        cp 0
        jp c,inverted_mark
        ld de,HEADER_BYTES
        ld b,NORMAL_START
        jp data_cycle
inverted_mark:
        neg
        add a,b
long_second_half:
        cp 0
        jp c,find_pilot
wait_fall:                      ; B, the mark's count, bounds the wait
        in a,(c)
        jp p,inverted_data
        djnz wait_fall
        jp find_pilot
inverted_data:
        ld iy,INVERTED_PAIR
        ld de,HEADER_BYTES
        ld b,INVERTED_START
        jp data_cycle

; Reads DE bytes to HL, most significant bit first, each first set to
; SENTINEL, then on into header_done: after the header it pops the
; payload's length and reads the payload and its check; after those it pops
; the_end, which no header's length passes for, and the block is read.
next_byte:
        ld (hl),SENTINEL
        ld b,BYTE_START
        jp data_cycle
data_bit:
bit_threshold:
        ld a,0
        cp b
        rl (hl)
        ld b,BIT_START
        jp nc,data_cycle
        inc hl
        dec de
        ld a,d
        or e
        jp nz,next_byte
header_done:
        pop de
        ld a,d
        cp TOO_LONG_HIGH
        jp nc,block_done        ; it checks the header again
        inc de
        inc de
        ld sp,the_end
        ld b,HEADER_START
data_cycle:
        jp (iy)

; A block read: its header checked, its CRC when it is the one wanted.
block_done:
        ld sp,(entry_sp)
        ld hl,block_buffer
        ld b,HEADER_BYTES
        ld a,HEADER_SEED
header_check:
        xor (hl)
        inc hl
        djnz header_check
        jp nz,find_pilot
        ld hl,(block_buffer+LENGTH_AT)
        ld de,BLOCK_LENGTH+1
        or a
        sbc hl,de
        jp nc,find_pilot
        call frames_again
        ld a,(block_buffer)
        ld hl,block
        cp (hl)
        jp c,find_pilot         ; one already in
        jr nz,missed
        ld hl,(block_buffer+LENGTH_AT)
        ld de,HEADER_BYTES
        add hl,de
        ex de,hl
        ld hl,block_buffer
        call crc16
        ld a,(hl)
        cp b
        jr nz,failed
        inc hl
        ld a,(hl)
        cp c
        jr nz,failed
        call put_block
        xor a
        ld (told),a
        ld hl,block
        inc (hl)
        ld a,(blocks)
        cp (hl)
        jr c,all_in
        call show_block
        jp find_pilot

; The block wanted went by unread: said once, until it comes.
missed: ld hl,told
        ld a,(hl)
        or a
        jp nz,find_pilot
        inc (hl)
        ld hl,msg_missed
        jr tell_again
failed: ld hl,msg_failed
tell_again:
        push hl
        ld hl,msg_again
        call print
        ld a,(block)
        call print_number
        pop hl
        call print
        ld hl,msg_arrow
        call print
        call show_block
        jp find_pilot

all_in: call motor_stops
        ld a,(kind)
        or a
        ei
        jp z,start_rom
        ld hl,(run_at)
        jp (hl)

; The payload where its block's bytes go, unpacked where packed, in the RAM
; found for a ROM.
put_block:
        ld a,(kind)
        or a
        call z,select_ram
        ld a,(block)
        dec a
        add a,a
        add a,a
        add a,a
        add a,a                 ; a block's 256-byte pages
        ld hl,(base)
        add a,h
        ld d,a
        ld e,l
        ld hl,block_buffer+HEADER_BYTES
        ld bc,(block_buffer+LENGTH_AT)
        ld a,(block_buffer+FLAGS_AT)
        and PACKED
        jr z,pb_stored
        call lz4_unpack
        jr pb_slots
pb_stored:
        ld a,b
        or c
        jr z,pb_slots
        ldir
pb_slots:
        ld a,(kind)
        or a
        jp z,restore
        ret

user_stop:
tape_error:
        ld sp,(entry_sp)
        call motor_stops
        call restore
        ei
        jp tell_read_error

; Back to BASIC on CTRL+STOP or after QUIET_FRAMES frames without a block.
poll_user:
        in a,(VDP_STATUS)
        rlca
        jr nc,pu_keys
        ld hl,(frames)
        inc hl
        ld (frames),hl
        ld de,QUIET_FRAMES
        or a
        sbc hl,de
        jr nc,tape_error
        INCLUDE "tape_reader.asm"

motor_stops:
        ld a,MOTOR_OFF
        out (PPI_MODE),a
        ret

; HL = bytes, DE = their count (not 0): BC = their CRC-16, HL past them.
; Byte-wise: x = the byte ^ the high byte, x ^= x >> 4, then the CRC is
; its low byte << 8 ^ x << 12 ^ x << 5 ^ x.
crc16:  ex de,hl
        add hl,de
        ld a,l
        ld (crc_end_low+1),a
        ld a,h
        ld (crc_end_high+1),a
        ex de,hl
        ld bc,CRC_START
crc_byte:
        ld a,(hl)
        inc hl
        xor b
        ld e,a
        rrca
        rrca
        rrca
        rrca
        ld d,a                  ; its halves swapped
        and LOW_NIBBLE
        xor e
        ld e,a                  ; x
        rrca
        rrca
        rrca
        ld b,a                  ; x turned right by 3: x >> 3 and x << 5
        and HIGH_BITS_OF_5
        xor c
        ld c,a
        ld a,d
        xor e
        and CRC_HIGH_POLY       ; x << 4, from the halves before and after
        xor c
        ld c,a                  ; the high byte
        ld a,b
        and CRC_LOW_POLY
        xor e
        ld b,c
        ld c,a                  ; the low byte
        ld a,l
crc_end_low:
        cp 0
        jr nz,crc_byte
        ld a,h
crc_end_high:
        cp 0
        jr nz,crc_byte
        ret

; DE = a sum of LOCK_CYCLES counts, B = a factor, A = turns left:
; A = (DE * B << A) >> 8. C kept.
scale:  ld hl,0
sc_times:
        add hl,de
        djnz sc_times
        ld b,a
        inc b
        jr sc_count
sc_shift:
        add hl,hl
sc_count:
        djnz sc_shift
        ld a,h
        ret

; HL = where, B = the first half's exit jump, C = the second's, DE = where
; the second half ends: a pair of chains with the stub between; HL past it.
make_pair:
        push de
        push hl
        ld de,CHAIN_BYTES
        add hl,de
        ex de,hl                ; the stub
        pop hl
        ld a,b
        call make_chain
        ld (hl),LD_A_B_OP
        inc hl
        ld (hl),LD_NN_A_OP
        inc hl
        ld de,half
        call put_de
        pop de
        ld a,c
        jp make_chain

        INCLUDE "ram_slots.asm"
        INCLUDE "lz4_unpack.asm"

the_end:    dw 0FFFFh
msg_again:  db CR,LF,"Block ",0
msg_failed: db " failed",0
msg_missed: db " missed",0
msg_arrow:  db ": on the PC press the left arrow to play it again",CR,LF,0

; Work area, past the bytes on the tape.
entry_sp equ $
block   equ entry_sp + 2
told    equ block + 1       ; the wanted block's miss has been said
frames  equ told + 1        ; frames without a block
half    equ frames + 2       ; the first half of the cycle timed last
lock_counts equ half + 1
SEARCH_PAIR equ lock_counts + LOCK_COUNTS
; A pair's size is worked out here, past tape_reader.asm's CHAIN_BYTES: with
; two passes, an address that hangs on a size defined further down comes out wrong.
STUB_BYTES equ 4
PAIR_BYTES equ 2 * CHAIN_BYTES + STUB_BYTES
NORMAL_PAIR equ SEARCH_PAIR + PAIR_BYTES
INVERTED_PAIR equ NORMAL_PAIR + PAIR_BYTES
block_buffer equ INVERTED_PAIR + PAIR_BYTES
BUFFER_END equ block_buffer + HEADER_BYTES + TOO_LONG_HIGH * 100h + CHECK_BYTES
