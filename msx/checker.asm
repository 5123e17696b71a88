; The setup check: BLOAD"CAS:",R loads and runs it; it times the test
; signal that follows (tape/check_signal.h) and tells on the screen what it
; found.
        org 0C000h
start:  jp main
main:   ret
MEMORY_END equ $
