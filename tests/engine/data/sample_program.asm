; A small program for the object file tests: a jump at word 0, a few words
; from word 0x10 on and two data words at 0x20, so the image has gaps that
; stay 0xFF.
.device AT90S8515

.cseg
.org 0x0000
        rjmp    start
.org 0x0010
start:
        ldi     r16, 0xFF
        out     0x17, r16
        ldi     r17, 0x55
loop:
        out     0x18, r17
        com     r17
        rjmp    loop
.org 0x0020
        .dw     0x1234, 0xABCD
