| The double-height interlaced mode (register 12 bits 2-1 = 11): 448 picture
| rows, tiles of 16 rows (64 bytes), vertical positions in field rows.
|   plane B: tile 1, whose rows alternate red and green, so every picture
|            row shows which field row it is;
|   plane A: a box of tile 2 (top half blue, bottom half yellow, a white
|            frame) on cell rows 3-5, scrolled up by 3 field rows;
|   sprites: tile 3 (a white ring over 16 rows) at field row 101, and the
|            same with bit 10 of Y set, which the ten-bit Y ignores, 40
|            pixels to the right.
        .include "genesis.inc"

        .equ    PLANE_A, 0xC000
        .equ    PLANE_B, 0xE000
        .equ    SPRITES, 0xD800

main:
        lea     registers, a0
        bsr     vdp_init
        CRAM_WRITE 0
        lea     palette, a0
        moveq   #15, d0
1:      move.w  (a0)+, VDP_DATA
        dbra    d0, 1b
        DMA_TO_VRAM tiles, 64, 3 * 32            | tiles 1-3, 64 bytes each

        | Plane B: tile 1 everywhere.
        VRAM_WRITE PLANE_B
        move.w  #64 * 32 - 1, d0
2:      move.w  #0x0001, VDP_DATA
        dbra    d0, 2b

        | Plane A: tile 2 on cell rows 3-5, columns 4-35.
        moveq   #3, d3
3:      move.w  d3, d1
        lsl.w   #7, d1
        addi.w  #PLANE_A + 8, d1
        bsr     set_vram_write
        moveq   #31, d0
4:      move.w  #0x0002, VDP_DATA
        dbra    d0, 4b
        addq.w  #1, d3
        cmpi.w  #6, d3
        bne.s   3b

        VSRAM_WRITE 0
        move.w  #3, VDP_DATA                    | plane A up by 3 field rows
        DMA_TO_VRAM sprite_table, SPRITES, 2 * 4
        move.w  #0x2000, sr
loop:   bsr     wait_vblank
        bra.s   loop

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
        bsr     vint_common
        rte

        .even
registers:
        | 40 cells, double-height interlace (register 12 = 0x87), planes 64 x 32
        dc.w    0x8004, 0x8174, 0x8230, 0x8300, 0x8407, 0x856C, 0x8600, 0x8700
        dc.w    0x8800, 0x8900, 0x8AFF, 0x8B00, 0x8C87, 0x8D3F, 0x8E00, 0x8F02
        dc.w    0x9001, 0x9100, 0x9200, 0x9300, 0x9400, 0x9500, 0x9600, 0x9700

palette:
        dc.w    0x0000, 0x000E, 0x00E0, 0x0E00, 0x00EE, 0x0EEE, 0x0E0E, 0x0EE0
        dc.w    0x0444, 0x0888, 0x0AAA, 0x0CCC, 0x0246, 0x0642, 0x0426, 0x0EEE

tiles:
        | 1: rows alternating red (1) and green (2)
        .rept   8
        dc.l    0x11111111, 0x22222222
        .endr
        | 2: white frame, blue inside on rows 1-7, yellow on rows 8-14
        dc.l    0x55555555
        .rept   7
        dc.l    0x53333335
        .endr
        .rept   7
        dc.l    0x54444445
        .endr
        dc.l    0x55555555
        | 3: a white ring over 16 rows, transparent elsewhere
        dc.l    0x00555500, 0x05000050, 0x50000005, 0x50000005
        dc.l    0x50000005, 0x50000005, 0x50000005, 0x50000005
        dc.l    0x50000005, 0x50000005, 0x50000005, 0x50000005
        dc.l    0x50000005, 0x50000005, 0x05000050, 0x00555500

sprite_table:
        | y (field rows + 256), size << 8 + link, pattern, x + 128
        dc.w    256 + 101, 0x0001, 0x0003, 128 + 100
        dc.w    0x400 + 256 + 101, 0x0000, 0x0003, 128 + 140
rom_end:
