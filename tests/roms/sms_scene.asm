; A Master System cartridge of 64 KB: a scrolling checkerboard under two
; fixed rows of mirrored and recoloured tiles, three 8 x 16 sprites (one moved
; by pad 1, one cut at the right edge, one cut at the top), a PSG tone.
; Data is fetched through the paging registers: the palette from bank 2
; through slot 1 (0xFFFE), a tile from bank 3 through slot 2 (0xFFFF); a
; write to 0xDFFE (plain RAM) before must not move slot 1. The frame
; interrupt counts frames; the background scrolls one pixel per frame.
; Pad 1: directions move the sprite, button 1 turns the display off while
; held, button 2 scrolls the picture up by 12 lines while held.

VDP_DATA:  equ 0xBE
VDP_CTRL:  equ 0xBF
PSG:       equ 0x7F
PAD:       equ 0xDC

frame:     equ 0xC000
sprx:      equ 0xC001
spry:      equ 0xC002

        org 0
        di
        im 1
        ld sp, 0xDFF0
        jp main

        ds 0x38 - $, 0
; Frame interrupt: count it.
        push af
        in a, (VDP_CTRL)
        ld a, (frame)
        inc a
        ld (frame), a
        pop af
        ei
        reti

        ds 0x66 - $, 0
        retn

main:
        xor a
        ld (frame), a
        ld a, 100
        ld (sprx), a
        ld a, 99
        ld (spry), a

        ; registers
        ld hl, registers
        ld b, registers_end - registers
regs:   ld a, (hl)
        out (VDP_CTRL), a
        inc hl
        djnz regs

        ; palette from bank 2 through slot 1 (0x4020 = image 0x8020)
        ld a, 3
        ld (0xDFFE), a          ; only RAM: slot 1 stays where it is
        ld a, 2
        ld (0xFFFE), a
        ld hl, 0xC000           ; colour memory write at 0
        call set_address
        ld hl, 0x4020
        ld bc, 32
        call copy

        ; tile 1 (checkerboard) at video memory 0x0020
        ld hl, 0x4020
        call set_address
        ld hl, checker
        ld bc, 32
        call copy

        ; tile 2 (the letter F) from bank 3 through slot 2 (0x8000 = image 0xC000)
        ld a, 3
        ld (0xFFFF), a
        ld hl, 0x4040
        call set_address
        ld hl, 0x8000
        ld bc, 32
        call copy

        ; sprite tiles 256-257 at 0x2000
        ld hl, 0x6000
        call set_address
        ld hl, ball
        ld bc, 64
        call copy

        ; name table at 0x3800: rows 0-1 tile 2 in the eight combinations of
        ; mirroring and palette, rows 2-27 checkerboard with an F every 4 columns
        ld hl, 0x7800
        call set_address
        ld b, 64
        ld c, 0
top:    ld a, 2
        out (VDP_DATA), a
        ld a, c
        and 7
        add a, a
        out (VDP_DATA), a
        inc c
        djnz top
        ld d, 26
rows:   ld b, 32
        ld c, 0
cols:   ld a, c
        and 3
        ld a, 1
        jr nz, put
        ld a, 2
put:    out (VDP_DATA), a
        xor a
        out (VDP_DATA), a
        inc c
        djnz cols
        dec d
        jr nz, rows

        ; sprite table at 0x3F00
        ld hl, 0x7F00
        call set_address
        ld hl, sprite_y
        ld bc, 4
        call copy
        ld hl, 0x7F80
        call set_address
        ld hl, sprite_xn
        ld bc, 6
        call copy

        ; a tone on channel 0 (about 440 Hz), attenuation 4
        ld a, 0x8E
        out (PSG), a
        ld a, 0x0F
        out (PSG), a
        ld a, 0x94
        out (PSG), a

        ei
loop:   halt
        ; horizontal scroll = frame count
        ld a, (frame)
        out (VDP_CTRL), a
        ld a, 0x88
        out (VDP_CTRL), a

        in a, (PAD)
        ld b, a
        ld hl, sprx
        bit 3, b
        jr nz, no_right
        inc (hl)
no_right:
        bit 2, b
        jr nz, no_left
        dec (hl)
no_left:
        ld hl, spry
        bit 1, b
        jr nz, no_down
        inc (hl)
no_down:
        bit 0, b
        jr nz, no_up
        dec (hl)
no_up:
        ; button 1: display off while held
        ld a, 0x62
        bit 4, b
        jr nz, display
        ld a, 0x22
display:
        out (VDP_CTRL), a
        ld a, 0x81
        out (VDP_CTRL), a
        ; button 2: vertical scroll 12 while held
        xor a
        bit 5, b
        jr nz, vscroll
        ld a, 12
vscroll:
        out (VDP_CTRL), a
        ld a, 0x89
        out (VDP_CTRL), a

        ; sprite 0 position
        ld hl, 0x7F00
        call set_address
        ld a, (spry)
        out (VDP_DATA), a
        ld hl, 0x7F80
        call set_address
        ld a, (sprx)
        out (VDP_DATA), a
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

; value, 0x80 + register
registers:
        db 0x44, 0x80           ; mode 4, top two rows not scrolled
        db 0x62, 0x81           ; display on, frame interrupt, 8 x 16 sprites
        db 0xFF, 0x82           ; name table 0x3800
        db 0xFF, 0x83
        db 0xFF, 0x84
        db 0xFF, 0x85           ; sprite table 0x3F00
        db 0xFF, 0x86           ; sprite tiles from 256
        db 0x00, 0x87           ; backdrop colour 16
        db 0x00, 0x88
        db 0x00, 0x89
        db 0xFF, 0x8A
registers_end:

; colours 8 and 9 in 4 x 4 squares
checker:
        db 0xF0, 0x00, 0x00, 0xFF
        db 0xF0, 0x00, 0x00, 0xFF
        db 0xF0, 0x00, 0x00, 0xFF
        db 0xF0, 0x00, 0x00, 0xFF
        db 0x0F, 0x00, 0x00, 0xFF
        db 0x0F, 0x00, 0x00, 0xFF
        db 0x0F, 0x00, 0x00, 0xFF
        db 0x0F, 0x00, 0x00, 0xFF

; 8 x 16 ball: outline colour 1, filling colour 2, transparent around
ball:
        db 0x3C, 0x00, 0x00, 0x00
        db 0x42, 0x3C, 0x00, 0x00
        db 0x81, 0x7E, 0x00, 0x00
        db 0x81, 0x7E, 0x00, 0x00
        db 0x81, 0x7E, 0x00, 0x00
        db 0x81, 0x7E, 0x00, 0x00
        db 0x81, 0x7E, 0x00, 0x00
        db 0x81, 0x7E, 0x00, 0x00
        db 0x81, 0x7E, 0x00, 0x00
        db 0x81, 0x7E, 0x00, 0x00
        db 0x81, 0x7E, 0x00, 0x00
        db 0x81, 0x7E, 0x00, 0x00
        db 0x81, 0x7E, 0x00, 0x00
        db 0x81, 0x7E, 0x00, 0x00
        db 0x42, 0x3C, 0x00, 0x00
        db 0x3C, 0x00, 0x00, 0x00

; sprites: 0 moved by the pad, 1 cut at the right edge, 2 above the top
sprite_y:
        db 99, 79, 0xF0, 0xD0
sprite_xn:
        db 100, 0, 250, 0, 120, 0

; bank 2: a wrong tile (all colour 15) where slot 2 would find it on bank 2,
; then the palette
        ds 0x8000 - $, 0
        db 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
        db 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
        db 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
        db 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
        db 0x00, 0x3F, 0x03, 0x0C, 0x30, 0x0F, 0x3C, 0x33
        db 0x15, 0x2A, 0x01, 0x04, 0x10, 0x05, 0x14, 0x11
        db 0x10, 0x3F, 0x0B, 0x0C, 0x35, 0x00, 0x00, 0x00
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00

; bank 3: the letter F, colour 1 on colour 4
        ds 0xC000 - $, 0
        db 0xFE, 0x00, 0x01, 0x00
        db 0xC0, 0x00, 0x3F, 0x00
        db 0xC0, 0x00, 0x3F, 0x00
        db 0xF8, 0x00, 0x07, 0x00
        db 0xC0, 0x00, 0x3F, 0x00
        db 0xC0, 0x00, 0x3F, 0x00
        db 0xC0, 0x00, 0x3F, 0x00
        db 0x00, 0x00, 0xFF, 0x00
        ds 0x10000 - $, 0
