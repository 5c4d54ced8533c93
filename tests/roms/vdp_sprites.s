| Sprite limits, masking and the status flags, in bands of 16 lines:
|   lines 8-15:  22 sprites of one cell: the 20 first show, the last two do not
|                (a line holds 20 sprites in the 40-cell mode);
|   lines 24-31: ten sprites of three cells, then three of four: the line's 320
|                sprite pixels end inside the thirteenth, whose last two cells
|                do not show;
|   lines 40-47: a sprite, a sprite at X = 0, a sprite: the third is masked;
|   lines 56-63: a sprite at X = 0 first on its lines masks nothing;
|   lines 72-79: two sprites overlapping (a collision).
| The V-interrupt keeps the status word, shown at the bottom: the overflow
| and collision bits (0x0040, 0x0020) are set by the lines above and
| cleared by the read, so the word shows them every frame.
        .include "genesis.inc"

        .equ    PLANE_A, 0xC000
        .equ    SPRITES, 0xD800
        .equ    STATUS_KEPT, 0xFF0010

main:
        lea     registers, a0
        bsr     vdp_init
        bsr     load_font
        CRAM_WRITE 0
        lea     palette, a0
        moveq   #31, d0
1:      move.w  (a0)+, VDP_DATA
        dbra    d0, 1b
        DMA_TO_VRAM block_tiles, 32, 2 * 16       | tiles 1, 2
        bsr     build_sprite_table
        move.w  #0x2000, sr
loop:   bsr     wait_vblank
        move.w  STATUS_KEPT, d0
        move.w  #PLANE_A + 25 * 128 + 4, d1
        moveq   #0, d2
        bsr     print_hex
        bra.s   loop

| The sprite table, written entry by entry through the data port; a0 walks
| a list of (y, size, pattern, x, count, x step) groups ending with count 0,
| d6 counts the entries for the links.
build_sprite_table:
        VRAM_WRITE SPRITES
        lea     groups, a0
        moveq   #0, d6
1:      move.w  (a0)+, d1                   | y
        move.w  (a0)+, d2                   | size << 8
        move.w  (a0)+, d3                   | pattern
        move.w  (a0)+, d4                   | x
        move.w  (a0)+, d5                   | count
        beq.s   3f
        movea.w d2, a1                      | the size, for the chain's end
        move.w  (a0)+, d7                   | x step
        subq.w  #1, d5
2:      addq.w  #1, d6
        move.w  d1, VDP_DATA
        move.w  d2, d0
        move.b  d6, d0                      | link to the next entry
        move.w  d0, VDP_DATA
        move.w  d3, VDP_DATA
        move.w  d4, VDP_DATA
        add.w   d7, d4
        dbra    d5, 2b
        bra.s   1b
3:      | the last entry's link back to 0 ends the chain
        subq.w  #1, d6
        lsl.w   #3, d6
        addi.w  #SPRITES + 2, d6
        move.w  d6, d1
        bsr     set_vram_write
        move.w  a1, VDP_DATA
        rts

| Sets a VRAM write at the address in d1.w.
set_vram_write:
        moveq   #0, d4
        move.w  d1, d4
        andi.w  #0x3FFF, d4
        swap    d4
        ori.l   #0x40000000, d4
        move.w  d1, d5
        rol.w   #2, d5
        andi.w  #3, d5
        or.w    d5, d4
        move.l  d4, VDP_CTRL
        rts

hint_handler:
        rte
vint_handler:
        move.w  VDP_CTRL, STATUS_KEPT
        bsr     vint_common
        rte

        .even
registers:
        dc.w    0x8004, 0x8174, 0x8230, 0x8300, 0x8407, 0x856C, 0x8600, 0x8700
        dc.w    0x8800, 0x8900, 0x8AFF, 0x8B00, 0x8C81, 0x8D3F, 0x8E00, 0x8F02
        dc.w    0x9001, 0x9100, 0x9200, 0x9300, 0x9400, 0x9500, 0x9600, 0x9700

palette:
        dc.w    0x0000, 0x0EEE, 0x000E, 0x00E0, 0x0E00, 0x00EE, 0x0E0E, 0x0EE0
        dc.w    0x0888, 0x0444, 0x0048, 0x0840, 0x0480, 0x0A0A, 0x0AAA, 0x0EEE
        dc.w    0x0000, 0x0EEE, 0x000E, 0x00E0, 0x0E00, 0x00EE, 0x0E0E, 0x0EE0
        dc.w    0x0888, 0x0444, 0x0048, 0x0840, 0x0480, 0x0A0A, 0x0AAA, 0x0EEE

block_tiles:
        | 1: a block of colour 5 with a dark edge on its right
        .rept   8
        dc.l    0x55555559
        .endr
        | 2: a block of colour 6 with a dark edge on its right
        .rept   8
        dc.l    0x66666669
        .endr

        .equ    ONE_CELL, 0x0000
        .equ    THREE_CELLS, 0x0800
        .equ    FOUR_CELLS, 0x0C00
groups:
        | y, size << 8, pattern, x, count, x step (positions + 128)
        dc.w    128 + 8, ONE_CELL, 1, 128 + 4, 22, 12
        dc.w    128 + 24, THREE_CELLS, 1, 128 + 0, 10, 16
        dc.w    128 + 24, FOUR_CELLS, 2, 128 + 168, 3, 32
        dc.w    128 + 40, ONE_CELL, 1, 128 + 16, 1, 0
        dc.w    128 + 40, ONE_CELL, 1, 0, 1, 0
        dc.w    128 + 40, ONE_CELL, 2, 128 + 48, 1, 0
        dc.w    128 + 56, ONE_CELL, 1, 0, 1, 0
        dc.w    128 + 56, ONE_CELL, 2, 128 + 48, 1, 0
        dc.w    128 + 72, ONE_CELL, 1, 128 + 16, 1, 0
        dc.w    128 + 72, ONE_CELL, 0x2002, 128 + 20, 1, 0
        dc.w    0, 0, 0, 0, 0
rom_end:
