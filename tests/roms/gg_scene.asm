; A Game Gear cartridge of 16 KB. The whole 32 x 28 name table is filled:
; red tiles where the Game Gear's 160 x 144 screen does not reach (they must
; never show), a white frame on the screen's outermost tiles, and a blue and
; grey checkerboard inside. Colours are 12-bit words (----BBBBGGGGRRRR):
; read as Master System colours, blue would show black and red yellow.
; A sprite sits on the screen: green, magenta while Start is held (port 0x00
; bit 7). The frame interrupt sets the sprite's colour.

VDP_DATA:  equ 0xBE
VDP_CTRL:  equ 0xBF
GG_START:  equ 0x00

; The screen's tiles in the name table: columns 6-25, rows 3-20.
LEFT:      equ 6
RIGHT:     equ 25
TOP:       equ 3
BOTTOM:    equ 20

        org 0
        di
        im 1
        ld sp, 0xDFF0
        jp main

        ds 0x38 - $, 0
; Frame interrupt: acknowledge, then colour the sprite by the Start button.
        push af
        push hl
        in a, (VDP_CTRL)
        ld hl, colour_idle
        in a, (GG_START)
        bit 7, a
        jr nz, colour
        ld hl, colour_start
colour: ld a, 0x22              ; colour memory 34: sprite colour 1
        out (VDP_CTRL), a
        ld a, 0xC0
        out (VDP_CTRL), a
        ld a, (hl)
        out (VDP_DATA), a
        inc hl
        ld a, (hl)
        out (VDP_DATA), a
        pop hl
        pop af
        ei
        reti

        ds 0x66 - $, 0
        retn

main:
        ld hl, registers
        ld b, registers_end - registers
regs:   ld a, (hl)
        out (VDP_CTRL), a
        inc hl
        djnz regs

        ; 32 colours of two bytes at colour memory 0
        ld hl, 0xC000
        call set_address
        ld hl, palette
        ld bc, 64
        call copy

        ; tiles 1-4 at video memory 0x0020
        ld hl, 0x4020
        call set_address
        ld hl, tiles
        ld bc, 4 * 32
        call copy

        ; name table at 0x3800, 28 rows of 32 entries
        ld hl, 0x7800
        call set_address
        ld d, 0
nrow:   ld e, 0
ncol:   call pick
        out (VDP_DATA), a
        xor a
        out (VDP_DATA), a
        inc e
        ld a, e
        cp 32
        jr nz, ncol
        inc d
        ld a, d
        cp 28
        jr nz, nrow

        ; one sprite (tile 4) at x 100, line 80, then the end of the list
        ld hl, 0x7F00
        call set_address
        ld a, 79
        out (VDP_DATA), a
        ld a, 0xD0
        out (VDP_DATA), a
        ld hl, 0x7F80
        call set_address
        ld a, 100
        out (VDP_DATA), a
        ld a, 4
        out (VDP_DATA), a

        ei
loop:   halt
        jr loop

; a <- the tile of row d, column e: 1 outside the screen, 3 on its edge, 2 inside
pick:   ld a, d
        cp TOP
        jr c, outside
        cp BOTTOM + 1
        jr nc, outside
        ld a, e
        cp LEFT
        jr c, outside
        cp RIGHT + 1
        jr nc, outside
        ld a, d
        cp TOP
        jr z, edge
        cp BOTTOM
        jr z, edge
        ld a, e
        cp LEFT
        jr z, edge
        cp RIGHT
        jr z, edge
        ld a, 2
        ret
edge:   ld a, 3
        ret
outside:
        ld a, 1
        ret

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

; value, 0x80 + register
registers:
        db 0x06, 0x80           ; mode 4, no line interrupt, no left column blank
        db 0x60, 0x81           ; display on, frame interrupt, 8 x 8 sprites
        db 0xFF, 0x82           ; name table 0x3800
        db 0xFF, 0x83
        db 0xFF, 0x84
        db 0xFF, 0x85           ; sprite table 0x3F00
        db 0xFB, 0x86           ; sprite tiles from 0
        db 0x00, 0x87           ; backdrop colour 16
        db 0x00, 0x88
        db 0x00, 0x89
        db 0xFF, 0x8A
registers_end:

; ----BBBBGGGGRRRR, little-endian
palette:
        dw 0x0000, 0x000F, 0x0F00, 0x0888, 0x0FFF, 0x0000, 0x0000, 0x0000
        dw 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000
        dw 0x0000, 0x00F0, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000
        dw 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000

colour_idle:
        dw 0x00F0               ; green
colour_start:
        dw 0x0F0F               ; magenta

tiles:
; tile 1: colour 1 (red)
        db 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00
        db 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00
        db 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00
        db 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00
; tile 2: colours 2 (blue) and 3 (grey) in 4 x 4 squares
        db 0x0F, 0xFF, 0x00, 0x00, 0x0F, 0xFF, 0x00, 0x00
        db 0x0F, 0xFF, 0x00, 0x00, 0x0F, 0xFF, 0x00, 0x00
        db 0xF0, 0xFF, 0x00, 0x00, 0xF0, 0xFF, 0x00, 0x00
        db 0xF0, 0xFF, 0x00, 0x00, 0xF0, 0xFF, 0x00, 0x00
; tile 3: colour 4 (white)
        db 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00
        db 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00
        db 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00
        db 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00
; tile 4: colour 1 (a sprite: colour 17)
        db 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00
        db 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00
        db 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00
        db 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00

        ds 0x4000 - $, 0
