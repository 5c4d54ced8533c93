; A Master System cartridge of 16 KB that lives on the video chip's beam:
; - register 0 is left as the console's start-up firmware leaves it (0x36:
;   line interrupts on, the left column blanked);
; - a line interrupt every 8 lines (register 10 = 7) scrolls each band of 8
;   lines 8 pixels further right than the one above: a staircase;
; - nine sprites share lines 40-47 (the ninth is not drawn, the overflow flag
;   rises) and two overlap on lines 120-127 (the collision flag rises); the
;   frame interrupt gathers the flags the interrupts read, and the main loop
;   shows them as the backdrop of the upper half (colour 16 + 2 x overflow +
;   collision);
; - the main loop polls the V counter: at line 0 it sets that backdrop, at
;   line 100 the backdrop of the lower half (colour 20). (Not line 96: the
;   interrupt handler of line 95's end holds the Z80 for most of that line.)

VDP_DATA:  equ 0xBE
VDP_CTRL:  equ 0xBF
VCOUNT:    equ 0x7E

scroll:    equ 0xC000             ; horizontal scroll of the band being drawn
seen:      equ 0xC001             ; status bits read since the last frame interrupt
shown:     equ 0xC002             ; backdrop colour of the upper half

        org 0
        di
        im 1
        jp main                 ; the stack stays where the firmware left it

        ds 0x38 - $, 0
        jp interrupt

        ds 0x66 - $, 0
        retn

interrupt:
        push af
        push bc
        push hl
        in a, (VDP_CTRL)        ; acknowledges the frame and the line interrupt
        ld b, a
        ld hl, seen
        or (hl)
        ld (hl), a
        bit 7, b
        jr nz, frame
        ld a, (scroll)          ; a line interrupt: the next band moves on
        add a, 8
        jr set_scroll
frame:  and 0x60                ; overflow (bit 6), collision (bit 5)
        rrca
        rrca
        rrca
        rrca
        rrca
        ld (shown), a
        xor a
        ld (seen), a
set_scroll:
        ld (scroll), a
        out (VDP_CTRL), a
        ld a, 0x88
        out (VDP_CTRL), a
        pop hl
        pop bc
        pop af
        ei
        reti

main:
        xor a
        ld (scroll), a
        ld (seen), a
        ld (shown), a
        ld hl, registers
        ld b, registers_end - registers
regs:   ld a, (hl)
        out (VDP_CTRL), a
        inc hl
        djnz regs

        ; colours 0-31
        ld hl, 0xC000
        call set_address
        ld hl, palette
        ld bc, 32
        call copy

        ; tiles 1-3 at 0x0020
        ld hl, 0x4020
        call set_address
        ld hl, tiles
        ld bc, 3 * 32
        call copy

        ; name table at 0x3800: every row tile 1 in columns 0, 4, 8, ... and
        ; tile 2 elsewhere
        ld hl, 0x7800
        call set_address
        ld d, 28
nrow:   ld e, 0
ncol:   ld a, e
        and 3
        ld a, 2
        jr nz, put
        ld a, 1
put:    out (VDP_DATA), a
        xor a
        out (VDP_DATA), a
        inc e
        ld a, e
        cp 32
        jr nz, ncol
        dec d
        jr nz, nrow

        ; sprite table at 0x3F00
        ld hl, 0x7F00
        call set_address
        ld hl, sprite_y
        ld bc, sprite_y_end - sprite_y
        call copy
        ld hl, 0x7F80
        call set_address
        ld hl, sprite_xn
        ld bc, sprite_xn_end - sprite_xn
        call copy

        ei
loop:   in a, (VCOUNT)          ; the top of the picture
        or a
        jr nz, loop
        ld a, (shown)
        out (VDP_CTRL), a       ; backdrop of the upper half
        ld a, 0x87
        out (VDP_CTRL), a
wait100:
        in a, (VCOUNT)
        cp 100
        jr nz, wait100
        ld a, 4
        out (VDP_CTRL), a       ; backdrop of the lower half
        ld a, 0x87
        out (VDP_CTRL), a
        jr loop

; hl: the 16-bit control word (address and command)
set_address:
        ld a, l
        out (VDP_CTRL), a
        ld a, h
        out (VDP_CTRL), a
        ret

; hl bytes from the source, bc of them, to the data port
copy:   ld a, (hl)
        out (VDP_DATA), a
        inc hl
        dec bc
        ld a, b
        or c
        jr nz, copy
        ret

; value, 0x80 + register (register 0 stays as the firmware left it)
registers:
        db 0x60, 0x81           ; display on, frame interrupt, 8 x 8 sprites
        db 0xFF, 0x82           ; name table 0x3800
        db 0xFF, 0x85           ; sprite table 0x3F00
        db 0xFB, 0x86           ; sprite tiles from 0
        db 0x07, 0x8A           ; a line interrupt every 8 lines
registers_end:

palette:
        db 0x00, 0x3F, 0x15, 0x00, 0x00, 0x00, 0x00, 0x00
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00
        ; 16 black, 17 red (collision), 18 blue (overflow), 19 white (both),
        ; 20 green (lower half), 21 yellow (sprites)
        db 0x00, 0x03, 0x30, 0x3F, 0x0C, 0x0F, 0x00, 0x00
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00

tiles:
; tile 1: colour 1 (white)
        db 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00
        db 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00
        db 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00
        db 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00
; tile 2: colour 2 (grey)
        db 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00
        db 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00
        db 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00
        db 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00
; tile 3: colour 5 (a sprite: colour 21)
        db 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00
        db 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00
        db 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00
        db 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00

; nine sprites on lines 40-47, two overlapping on lines 120-127
sprite_y:
        db 39, 39, 39, 39, 39, 39, 39, 39, 39, 119, 119, 0xD0
sprite_y_end:
sprite_xn:
        db 16, 3, 40, 3, 64, 3, 88, 3, 112, 3, 136, 3, 160, 3, 184, 3, 208, 3
        db 100, 3, 104, 3
sprite_xn_end:

        ds 0x4000 - $, 0
