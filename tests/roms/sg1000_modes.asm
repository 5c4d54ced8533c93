; SG-1000 test cartridge: the TMS9918's four screen modes with sprites, the
; keypad and a PSG tone.
;
; The mode is chosen once at start from the keypad: up (numeric keypad 8)
; text, down (2) graphics II, left (4) multicolour, nothing graphics I. Every
; mode but text shows the same sprites: a ball moving two pixels per frame
; (the frame count comes from the vertical interrupt), five sprites on one
; line of which the chip shows four, a block at X = 250 cut at the right edge,
; one shifted 32 to the left by its early-clock bit, and two overlapping
; blocks whose coincidence turns the backdrop dark green. Channel 0 of the
; PSG plays period 254 (about 440 Hz) throughout.
frame:     equ 0xC000             ; frames seen (16 bits), RAM through its 0xC000 mirror
collided:  equ 0xC002             ; non-zero once the status showed a coincidence
mode:      equ 0xC003             ; 0 graphics I, 1 graphics II, 2 text, 3 multicolour
vdp_data:  equ 0xBE
vdp_ctrl:  equ 0xBF
psg:       equ 0x7F
pad_a:     equ 0xDC

names:     equ 0x1800             ; name table of graphics I, II and multicolour
text_names: equ 0x3C00            ; name table of text mode (40 x 24)
sprites:   equ 0x1B00             ; sprite attribute table
sprite_patterns: equ 0x3800

        org 0
        di
        im 1
        ld sp, 0xC800
        jp main

        defs 0x38 - $
        push af
        push hl
        in a, (vdp_ctrl)        ; the status read acknowledges the frame
        and 0x20
        jr z, no_coincidence
        ld (collided), a
no_coincidence:
        ld hl, (frame)
        inc hl
        ld (frame), hl
        pop hl
        pop af
        ei
        reti

        defs 0x66 - $
        retn

main:   xor a
        ld hl, 0
        ld (frame), hl
        ld (collided), a
        ; Silence, then the mode from the keypad (bits: 0 up, 1 down, 2 left).
        ld a, 0x9F
        out (psg), a
        ld a, 0xBF
        out (psg), a
        ld a, 0xDF
        out (psg), a
        ld a, 0xFF
        out (psg), a
        in a, (pad_a)
        ld b, 2                 ; text
        bit 0, a
        jr z, got_mode
        ld b, 1                 ; graphics II
        bit 1, a
        jr z, got_mode
        ld b, 3                 ; multicolour
        bit 2, a
        jr z, got_mode
        ld b, 0
got_mode:
        ld a, b
        ld (mode), a
        ; Display off while the memory is filled.
        ld a, 0x80
        out (vdp_ctrl), a
        ld a, 0x81
        out (vdp_ctrl), a
        ; Clear all 16 KB.
        ld hl, 0
        call set_write
        ld d, 64                ; 64 x 256 bytes
        xor a
clear:  ld b, 0
clear_in:
        out (vdp_data), a
        djnz clear_in
        dec d
        jr nz, clear
        ; Sprite patterns: 0-3 a ball, 4-7 a solid block.
        ld hl, sprite_patterns
        call set_write
        ld b, 4
balls:  push bc
        ld de, ball
        ld bc, 8
        call copy
        pop bc
        djnz balls
        ld a, 0xFF
        ld bc, 32
        call fill
        ; Sprite attributes.
        ld hl, sprites
        call set_write
        ld de, sprite_table
        ld bc, sprite_table_end - sprite_table
        call copy
        ; The mode's own tables.
        ld a, (mode)
        or a
        jp z, setup_graphics1
        dec a
        jp z, setup_graphics2
        dec a
        jp z, setup_text
        jp setup_multicolour

; --- graphics I: font in patterns 0x20-0x5F, a checker at 0x60, solid blocks
; 0x80-0xFF (one colour group per 8 patterns)
setup_graphics1:
        ld hl, 0x0100
        call set_write
        ld de, font
        ld bc, 512
        call copy
        ld de, checker
        ld bc, 8
        call copy
        ld hl, 0x0400
        call set_write
        ld a, 0xFF
        ld bc, 1024
        call fill
        ld hl, 0x2000           ; colour table
        call set_write
        ld de, g1_colours
        ld bc, 32
        call copy
        ; A bar of the sixteen colours, two blocks wide each, rows 4 and 5.
        ld hl, names + 4 * 32
        call colour_bar
        ld hl, names + 5 * 32
        call colour_bar
        ; Rows 7 and 8 of checker.
        ld hl, names + 7 * 32
        call set_write
        ld a, 0x60
        ld bc, 64
        call fill
        ld hl, names + 1 * 32 + 7
        ld de, title_g1
        call print
        ld hl, names + 22 * 32 + 2
        ld de, footer
        call print
        ld de, regs_g1
        jp start

; --- graphics II: the font in each third, coloured by row
setup_graphics2:
        ld hl, 0x0100
        call font_at
        ld hl, 0x0900
        call font_at
        ld hl, 0x1100
        call font_at
        ld hl, 0x2100           ; top third: white on the backdrop
        ld de, rows_top
        call row_colours
        ld hl, 0x2900           ; middle third: a colour per pixel row, on black
        ld de, rows_middle
        call row_colours
        ld hl, 0x3100           ; bottom third: dark red on light yellow
        ld de, rows_bottom
        call row_colours
        ld hl, names + 2 * 32 + 7
        ld de, title_g2
        call print
        ld hl, names + 10 * 32 + 4
        ld de, middle_g2
        call print
        ld hl, names + 18 * 32 + 4
        ld de, bottom_g2
        call print
        ld de, regs_g2
        jp start

; --- text: 40 columns, the font's six left pixels
setup_text:
        ld hl, 0x0100
        call font_at
        ld hl, text_names
        ld de, title_text
        call print
        ld hl, text_names + 2 * 40
        ld de, glyphs_text
        call print
        ld hl, text_names + 23 * 40 + 32
        ld de, last_text
        call print
        ld de, regs_text
        jp start

; --- multicolour: names row r = 32 * (r / 4) + column; byte k of pattern n
; holds the colour pair (n + k, n + k + 1)
setup_multicolour:
        ld hl, names
        call set_write
        ld c, 0                 ; name row
mc_rows:
        ld a, c
        and 0xFC
        add a, a
        add a, a
        add a, a                ; 32 * (row / 4)
        ld b, 32
mc_cols:
        out (vdp_data), a
        inc a
        djnz mc_cols
        inc c
        ld a, c
        cp 24
        jr nz, mc_rows
        ld hl, 0x0800
        call set_write
        ld c, 0                 ; pattern n
mc_patterns:
        ld b, 0                 ; byte k
mc_bytes:
        ld a, c
        add a, b
        and 15
        ld d, a
        add a, a
        add a, a
        add a, a
        add a, a
        ld e, a
        ld a, d
        inc a
        and 15
        or e
        out (vdp_data), a
        inc b
        ld a, b
        cp 8
        jr nz, mc_bytes
        inc c
        ld a, c
        cp 192
        jr nz, mc_patterns
        ld de, regs_mc

; --- registers R0-R7 from DE, the tone, then a frame at a time
start:  ld c, 0x80
regs:   ld a, (de)
        out (vdp_ctrl), a
        ld a, c
        out (vdp_ctrl), a
        inc de
        inc c
        ld a, c
        cp 0x88
        jr nz, regs
        dec de
        ld a, (de)              ; R7 with a dark green backdrop, for a coincidence
        and 0xF0
        or 0x0C
        ld (green_r7), a
        ld a, 0x8E              ; channel 0 period 254: low four bits ...
        out (psg), a
        ld a, 0x0F              ; ... and the upper six
        out (psg), a
        ld a, 0x90              ; full volume
        out (psg), a
        ei
loop:   halt
        ld hl, sprites + 1      ; the ball's X: two pixels per frame
        call set_write
        ld a, (frame)
        add a, a
        out (vdp_data), a
        ld a, (collided)
        or a
        jr z, loop
        ld a, (green_r7)
        out (vdp_ctrl), a
        ld a, 0x87
        out (vdp_ctrl), a
        jr loop

; --- helpers
set_write:                      ; HL: video memory address to write from
        ld a, l
        out (vdp_ctrl), a
        ld a, h
        or 0x40
        out (vdp_ctrl), a
        ret

copy:                           ; BC bytes from DE to the data port
        ld a, (de)
        out (vdp_data), a
        inc de
        dec bc
        ld a, b
        or c
        jr nz, copy
        ret

fill:                           ; BC bytes of A
        push de
        ld d, a
fill_loop:
        ld a, d
        out (vdp_data), a
        dec bc
        ld a, b
        or c
        jr nz, fill_loop
        pop de
        ret

print:                          ; the text at DE (ends with 0) to address HL
        call set_write
print_loop:
        ld a, (de)
        or a
        ret z
        out (vdp_data), a
        inc de
        jr print_loop

font_at:                        ; the font to HL (pattern 0x20 of a table)
        call set_write
        ld de, font
        ld bc, 512
        jp copy

row_colours:                    ; 64 patterns' colours from HL: the 8 row colours at DE
        call set_write
        ld c, 64
rc_pattern:
        push de
        ld b, 8
rc_row: ld a, (de)
        out (vdp_data), a
        inc de
        djnz rc_row
        pop de
        dec c
        jr nz, rc_pattern
        ret

colour_bar:                     ; 32 names from HL: the solid blocks, two of each colour
        call set_write
        ld a, 0x80
        ld b, 16
cb_loop:
        out (vdp_data), a
        out (vdp_data), a
        add a, 8
        djnz cb_loop
        ret

; --- data
green_r7:  equ 0xC004

;              R0    R1    R2    R3    R4    R5    R6    R7
regs_g1:   db 0x00, 0xE0, 0x06, 0x80, 0x00, 0x36, 0x07, 0xF4
regs_g2:   db 0x02, 0xE2, 0x06, 0xFF, 0x03, 0x36, 0x07, 0xF4
regs_text: db 0x00, 0xF0, 0x0F, 0x00, 0x00, 0x36, 0x07, 0xF4
regs_mc:   db 0x00, 0xE8, 0x06, 0x00, 0x01, 0x36, 0x07, 0x01

; Y, X, pattern, colour (bit 7: early clock)
sprite_table:
        db 100, 0, 0, 0x08      ; 0 the ball
        db 130, 60, 4, 0x02     ; 1-5 five on one line: the fifth is not shown
        db 130, 84, 4, 0x03
        db 130, 108, 4, 0x05
        db 130, 132, 4, 0x07
        db 130, 156, 4, 0x09
        db 150, 250, 4, 0x0A    ; 6 cut at the right edge
        db 150, 20, 4, 0x8D     ; 7 early clock: starts at -12
        db 165, 180, 4, 0x0F    ; 8, 9 overlapping
        db 169, 186, 4, 0x06
        db 252, 120, 0, 0x0B    ; 10 above the top: its lower rows show on lines 0-4
        db 0xD0
sprite_table_end:

ball:      db 0x3C, 0x7E, 0xFF, 0xFF, 0xFF, 0xFF, 0x7E, 0x3C
checker:   db 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55

; Graphics I colour groups (8 patterns each): the font white on the backdrop,
; the checker dark red on light yellow, the solid blocks in colours 0-15.
g1_colours:
        db 0x00, 0x00, 0x00, 0x00
        db 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0
        db 0x6B, 0x00, 0x00, 0x00
        db 0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70
        db 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0

; Graphics II row colours of the font in each third.
rows_top:    db 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0
rows_middle: db 0x21, 0x31, 0x51, 0x71, 0x81, 0x91, 0xA1, 0xB1
rows_bottom: db 0x6B, 0x6B, 0x6B, 0x6B, 0x6B, 0x6B, 0x6B, 0x6B

title_g1:    db "GRAPHICS I", 0
footer:      db "SG-1000 TEST CARTRIDGE", 0
title_g2:    db "GRAPHICS II TOP", 0
middle_g2:   db "MIDDLE THIRD", 0
bottom_g2:   db "BOTTOM THIRD", 0
title_text:  db "SG-1000 TEXT MODE: 40 COLUMNS", 0
glyphs_text: db "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ-:.", 0
last_text:   db "LAST ROW", 0

; Characters 0x20-0x5F, 5 x 7 in bits 7-3.
font:
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x20
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x21
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x22
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x23
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x24
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x25
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x26
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x27
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x28
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x29
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x2A
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x2B
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x2C
        db 0x00, 0x00, 0x00, 0xF8, 0x00, 0x00, 0x00, 0x00    ; 0x2D
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x60, 0x60, 0x00    ; 0x2E
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x2F
        db 0x70, 0x88, 0x98, 0xA8, 0xC8, 0x88, 0x70, 0x00    ; 0
        db 0x20, 0x60, 0x20, 0x20, 0x20, 0x20, 0x70, 0x00    ; 1
        db 0x70, 0x88, 0x08, 0x10, 0x20, 0x40, 0xF8, 0x00    ; 2
        db 0xF8, 0x10, 0x20, 0x10, 0x08, 0x88, 0x70, 0x00    ; 3
        db 0x10, 0x30, 0x50, 0x90, 0xF8, 0x10, 0x10, 0x00    ; 4
        db 0xF8, 0x80, 0xF0, 0x08, 0x08, 0x88, 0x70, 0x00    ; 5
        db 0x30, 0x40, 0x80, 0xF0, 0x88, 0x88, 0x70, 0x00    ; 6
        db 0xF8, 0x08, 0x10, 0x20, 0x40, 0x40, 0x40, 0x00    ; 7
        db 0x70, 0x88, 0x88, 0x70, 0x88, 0x88, 0x70, 0x00    ; 8
        db 0x70, 0x88, 0x88, 0x78, 0x08, 0x10, 0x60, 0x00    ; 9
        db 0x00, 0x60, 0x60, 0x00, 0x60, 0x60, 0x00, 0x00    ; 0x3A
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x3B
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x3C
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x3D
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x3E
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x3F
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x40
        db 0x70, 0x88, 0x88, 0xF8, 0x88, 0x88, 0x88, 0x00    ; A
        db 0xF0, 0x88, 0x88, 0xF0, 0x88, 0x88, 0xF0, 0x00    ; B
        db 0x70, 0x88, 0x80, 0x80, 0x80, 0x88, 0x70, 0x00    ; C
        db 0xE0, 0x90, 0x88, 0x88, 0x88, 0x90, 0xE0, 0x00    ; D
        db 0xF8, 0x80, 0x80, 0xF0, 0x80, 0x80, 0xF8, 0x00    ; E
        db 0xF8, 0x80, 0x80, 0xF0, 0x80, 0x80, 0x80, 0x00    ; F
        db 0x70, 0x88, 0x80, 0xB8, 0x88, 0x88, 0x78, 0x00    ; G
        db 0x88, 0x88, 0x88, 0xF8, 0x88, 0x88, 0x88, 0x00    ; H
        db 0x70, 0x20, 0x20, 0x20, 0x20, 0x20, 0x70, 0x00    ; I
        db 0x38, 0x10, 0x10, 0x10, 0x10, 0x90, 0x60, 0x00    ; J
        db 0x88, 0x90, 0xA0, 0xC0, 0xA0, 0x90, 0x88, 0x00    ; K
        db 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0xF8, 0x00    ; L
        db 0x88, 0xD8, 0xA8, 0xA8, 0x88, 0x88, 0x88, 0x00    ; M
        db 0x88, 0x88, 0xC8, 0xA8, 0x98, 0x88, 0x88, 0x00    ; N
        db 0x70, 0x88, 0x88, 0x88, 0x88, 0x88, 0x70, 0x00    ; O
        db 0xF0, 0x88, 0x88, 0xF0, 0x80, 0x80, 0x80, 0x00    ; P
        db 0x70, 0x88, 0x88, 0x88, 0xA8, 0x90, 0x68, 0x00    ; Q
        db 0xF0, 0x88, 0x88, 0xF0, 0xA0, 0x90, 0x88, 0x00    ; R
        db 0x78, 0x80, 0x80, 0x70, 0x08, 0x08, 0xF0, 0x00    ; S
        db 0xF8, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x00    ; T
        db 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x70, 0x00    ; U
        db 0x88, 0x88, 0x88, 0x88, 0x88, 0x50, 0x20, 0x00    ; V
        db 0x88, 0x88, 0x88, 0xA8, 0xA8, 0xA8, 0x50, 0x00    ; W
        db 0x88, 0x88, 0x50, 0x20, 0x50, 0x88, 0x88, 0x00    ; X
        db 0x88, 0x88, 0x50, 0x20, 0x20, 0x20, 0x20, 0x00    ; Y
        db 0xF8, 0x08, 0x10, 0x20, 0x40, 0x80, 0xF8, 0x00    ; Z
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x5B
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x5C
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x5D
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x5E
        db 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00    ; 0x5F

