| Sets the video processor up by DMA and draws both planes, the window and
| sprites, with per-line horizontal and per-column vertical scrolling.
        .include "genesis.inc"

        .equ    PLANE_A, 0xC000
        .equ    WINDOW,  0xB000
        .equ    PLANE_B, 0xE000
        .equ    SPRITES, 0xA800
        .equ    HSCROLL, 0xFC00

main:
        lea     registers, a0
        bsr     vdp_init
        bsr     load_font
        DMA_TO_VRAM tiles, 32, 4 * 16               | tiles 1-4
        DMA_TO_VRAM sprite_tiles, 0x20 * 32, 5 * 16  | tiles 0x20-0x24
        lea     palette, a0
        move.l  #DMA_CRAM, d0
        move.w  #64, d1
        bsr     dma_from_68k
        lea     vscroll, a0
        move.l  #DMA_VSRAM, d0
        move.w  #40, d1
        bsr     dma_from_68k
        DMA_TO_VRAM sprite_table, SPRITES, 4 * 4

        | Plane B: checker tiles, every fifth one a mirrored diagonal.
        VRAM_WRITE PLANE_B
        move.w  #64 * 32 - 1, d0
        moveq   #0, d1
1:      move.w  #0x0001, d2
        addq.w  #1, d1
        cmpi.w  #5, d1
        bne.s   2f
        moveq   #0, d1
        move.w  #0x0802, d2
2:      move.w  d2, VDP_DATA
        dbra    d0, 1b

        | Plane A: a box of frame tiles on rows 5-10, columns 10-29; the
        | bottom row in front of sprites (priority).
        moveq   #5, d3
3:      move.w  d3, d1
        mulu    #128, d1
        addi.w  #PLANE_A + 20, d1
        bsr     set_vram_write
        move.w  #19, d0
        move.w  #0x0003, d2
        cmpi.w  #10, d3
        bne.s   4f
        move.w  #0x8003, d2
4:      move.w  d2, VDP_DATA
        dbra    d0, 4b
        addq.w  #1, d3
        cmpi.w  #11, d3
        bne.s   3b

        | Text on plane A, row 2 column 12, in palette line 1.
        move.w  #0x1234, d0
        move.w  #PLANE_A + 2 * 128 + 24, d1
        move.w  #0x2000, d2
        bsr     print_hex
        move.w  #0xABCD, d0
        move.w  #PLANE_A + 2 * 128 + 34, d1
        move.w  #0x4000, d2
        bsr     print_hex

        | Window: columns 0-7 (64 entries a row), solid above row 14,
        | high-priority diagonals below.
        moveq   #0, d3
5:      move.w  d3, d1
        lsl.w   #7, d1
        addi.w  #WINDOW, d1
        bsr     set_vram_write
        move.w  #0x0004, d2
        cmpi.w  #14, d3
        blt.s   6f
        move.w  #0x8002, d2
6:      moveq   #7, d0
7:      move.w  d2, VDP_DATA
        dbra    d0, 7b
        addq.w  #1, d3
        cmpi.w  #28, d3
        bne.s   5b

        | Per-line horizontal scroll: plane A still, plane B a sawtooth.
        VRAM_WRITE HSCROLL
        moveq   #0, d3
8:      move.w  #0, VDP_DATA
        move.w  d3, d2
        lsr.w   #2, d2
        andi.w  #15, d2
        move.w  d2, VDP_DATA
        addq.w  #1, d3
        cmpi.w  #224, d3
        bne.s   8b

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
        dc.w    0x8004, 0x8174, 0x8230, 0x832C, 0x8407, 0x8554, 0x8600, 0x8701
        dc.w    0x8800, 0x8900, 0x8AFF, 0x8B07, 0x8C81, 0x8D3F, 0x8E00, 0x8F02
        dc.w    0x9001, 0x9104, 0x9200, 0x9300, 0x9400, 0x9500, 0x9600, 0x9700

palette:
        | line 0: black, dark blue, grey, white, red, green, yellow, cyan, magenta ...
        dc.w    0x0000, 0x0600, 0x0888, 0x0EEE, 0x000E, 0x00E0, 0x00EE, 0x0EE0
        dc.w    0x0E0E, 0x0444, 0x0048, 0x0840, 0x0480, 0x0A0A, 0x0AAA, 0x0EEE
        | line 1: greens
        dc.w    0x0000, 0x0020, 0x0040, 0x0060, 0x0080, 0x00A0, 0x00C0, 0x00E0
        dc.w    0x0020, 0x0040, 0x0060, 0x0080, 0x00A0, 0x00C0, 0x00E0, 0x00E0
        | line 2: reds
        dc.w    0x0000, 0x0002, 0x0004, 0x0006, 0x0008, 0x000A, 0x000C, 0x000E
        dc.w    0x0002, 0x0004, 0x0006, 0x0008, 0x000A, 0x000C, 0x000E, 0x000E
        | line 3: blues
        dc.w    0x0000, 0x0200, 0x0400, 0x0600, 0x0800, 0x0A00, 0x0C00, 0x0E00
        dc.w    0x0200, 0x0400, 0x0600, 0x0800, 0x0A00, 0x0C00, 0x0E00, 0x0E00

vscroll:
        | two-cell columns 0-19: plane A staggered, plane B still
        .irp    k, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19
        dc.w    (\k) * 2, 0
        .endr

tiles:
        | 1: checker of grey and white
        dc.l    0x22223333, 0x22223333, 0x22223333, 0x22223333
        dc.l    0x33332222, 0x33332222, 0x33332222, 0x33332222
        | 2: red diagonal on transparent
        dc.l    0x40000000, 0x04000000, 0x00400000, 0x00040000
        dc.l    0x00004000, 0x00000400, 0x00000040, 0x00000004
        | 3: green frame, transparent inside
        dc.l    0x55555555, 0x50000005, 0x50000005, 0x50000005
        dc.l    0x50000005, 0x50000005, 0x50000005, 0x55555555
        | 4: solid yellow
        .rept   8
        dc.l    0x66666666
        .endr

sprite_tiles:
        | 0x20-0x23: a 2 x 2 sprite, column by column, a white mark top left
        dc.l    0xF7777777
        .rept   7
        dc.l    0x77777777
        .endr
        .rept   8
        dc.l    0x88888888
        .endr
        .rept   8
        dc.l    0x44444444
        .endr
        .rept   8
        dc.l    0x55555555
        .endr
        | 0x24: a magenta ring
        dc.l    0x00888800, 0x08000080, 0x80000008, 0x80000008
        dc.l    0x80000008, 0x80000008, 0x08000080, 0x00888800

sprite_table:
        | y, size << 8 + link, pattern, x (all positions + 128)
        dc.w    128 + 100, 0x0501, 0x0020, 128 + 100
        dc.w    128 + 100, 0x0502, 0x0820, 128 + 110
        dc.w    128 + 140, 0x0503, 0x1020, 128 + 150
        dc.w    128 + 60,  0x0000, 0x8024, 128 + 40
rom_end:
