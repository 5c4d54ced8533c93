| Shadow/highlight mode: plane B shows vertical stripes of the 15 colours in
| four bands of seven cell rows, sprites of 32 x 32 pixels sit on them.
|   band 0: both planes without priority: shadowed. Sprites: highlight
|           operator (back to normal), low sprite (shadowed), high sprite
|           (normal), shadow operator (stays shadowed).
|   band 1: plane A's transparent tiles have priority: normal. Sprites:
|           highlight operator (highlighted), shadow operator (shadowed),
|           low sprite (normal).
|   band 2: plane B has priority: normal. A highlight operator with priority
|           (highlighted); a shadow operator without, behind plane B's pixels
|           (no effect).
|   band 3: shadowed; its right half shows the grey backdrop, shadowed too,
|           with a highlight operator on it (back to normal).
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

        | Tiles 1-15: solid colours 1-15. Tiles 32-47: colour 14, 48-63:
        | colour 15, 64-79: colour 5 (sixteen of each for 4 x 4 sprites).
        VRAM_WRITE 32
        move.l  #0x11111111, d1
        moveq   #14, d2
2:      moveq   #7, d0
3:      move.l  d1, VDP_DATA
        dbra    d0, 3b
        addi.l  #0x11111111, d1
        dbra    d2, 2b
        VRAM_WRITE 32 * 32
        move.l  #0xEEEEEEEE, d1
        bsr     sixteen_solid_tiles
        move.l  #0xFFFFFFFF, d1
        bsr     sixteen_solid_tiles
        move.l  #0x55555555, d1
        bsr     sixteen_solid_tiles

        | Plane B (64 x 32): stripes; band 2 (rows 14-20) with priority;
        | band 3 (rows 21-27) empty from column 20 on.
        VRAM_WRITE PLANE_B
        moveq   #0, d3                      | row
4:      moveq   #0, d4                      | column
5:      move.w  d4, d0
        ext.l   d0
        divu    #15, d0
        swap    d0
        addq.w  #1, d0                      | tile 1 + column mod 15
        cmpi.w  #14, d3
        blt.s   6f
        cmpi.w  #21, d3
        bge.s   7f
        ori.w   #0x8000, d0
        bra.s   6f
7:      cmpi.w  #20, d4
        blt.s   6f
        moveq   #0, d0
6:      move.w  d0, VDP_DATA
        addq.w  #1, d4
        cmpi.w  #64, d4
        bne.s   5b
        addq.w  #1, d3
        cmpi.w  #32, d3
        bne.s   4b

        | Plane A: transparent tiles with priority on band 1 (rows 7-13).
        VRAM_WRITE PLANE_A + 7 * 128
        move.w  #7 * 64 - 1, d0
8:      move.w  #0x8000, VDP_DATA
        dbra    d0, 8b

        DMA_TO_VRAM sprite_table, SPRITES, 10 * 4
        move.w  #0x2000, sr
loop:   bsr     wait_vblank
        bra.s   loop

| Sixteen tiles of the row value in d1.
sixteen_solid_tiles:
        move.w  #16 * 8 - 1, d0
1:      move.l  d1, VDP_DATA
        dbra    d0, 1b
        rts

hint_handler:
        rte
vint_handler:
        bsr     vint_common
        rte

        .even
registers:
        | 40 cells with shadow/highlight (register 12 = 0x89), planes 64 x 32
        dc.w    0x8004, 0x8174, 0x8230, 0x8300, 0x8407, 0x856C, 0x8600, 0x870A
        dc.w    0x8800, 0x8900, 0x8AFF, 0x8B00, 0x8C89, 0x8D3F, 0x8E00, 0x8F02
        dc.w    0x9001, 0x9100, 0x9200, 0x9300, 0x9400, 0x9500, 0x9600, 0x9700

palette:
        dc.w    0x0000, 0x000E, 0x00E0, 0x0E00, 0x00EE, 0x0EEE, 0x0E0E, 0x0EE0
        dc.w    0x008E, 0x08E0, 0x0888, 0x04AE, 0x0A4E, 0x06E6, 0x0CCC, 0x0666

        .equ    HIGHLIGHT, 0x6000 + 32          | palette 3, colour 14
        .equ    SHADOW, 0x6000 + 48             | palette 3, colour 15
        .equ    WHITE, 64                       | palette 0, colour 5
sprite_table:
        | y, size (4 x 4 cells) << 8 + link, pattern, x; positions + 128
        dc.w    128 + 12, 0x0F01, HIGHLIGHT, 128 + 16
        dc.w    128 + 12, 0x0F02, WHITE, 128 + 64
        dc.w    128 + 12, 0x0F03, 0x8000 + WHITE, 128 + 112
        dc.w    128 + 12, 0x0F04, SHADOW, 128 + 160
        dc.w    128 + 68, 0x0F05, HIGHLIGHT, 128 + 16
        dc.w    128 + 68, 0x0F06, SHADOW, 128 + 64
        dc.w    128 + 68, 0x0F07, WHITE, 128 + 112
        dc.w    128 + 124, 0x0F08, 0x8000 + HIGHLIGHT, 128 + 16
        dc.w    128 + 124, 0x0F09, SHADOW, 128 + 64
        dc.w    128 + 180, 0x0F00, HIGHLIGHT, 128 + 200
rom_end:
