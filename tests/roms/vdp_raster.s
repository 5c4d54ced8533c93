| Colours changed while the picture is drawn, and the HV counter moving:
|   - an H-interrupt every 4 lines writes the backdrop's CRAM entry from a
|     table: bars of 4 lines down the screen's left and right thirds;
|   - the H-interrupt on line 111 writes palette line 1 anew (a bluish
|     "water"), the V-interrupt puts it back: the stripes of plane B change
|     colour from line 111 down;
|   - four HV counter reads in a row in the vertical blanking, and the HV
|     counter at the V-interrupt handler's start, as hex numbers.
        .include "genesis.inc"

        .equ    PLANE_A, 0xC000
        .equ    PLANE_B, 0xE000
        .equ    HINT_LINE, 0xFF0010          | word: the line of the next H-interrupt
        .equ    HV_SAMPLES, 0xFF0020         | four words
        .equ    HV_VINT, 0xFF0028            | word

main:
        lea     registers, a0
        bsr     vdp_init
        bsr     load_font
        CRAM_WRITE 0
        lea     palette, a0
        moveq   #31, d0
1:      move.w  (a0)+, VDP_DATA
        dbra    d0, 1b
        DMA_TO_VRAM stripe_tiles, 32, 4 * 16      | tiles 1-4

        | Plane B: palette line 1 stripes of tiles 1-4 over columns 14-25.
        moveq   #0, d3
2:      move.w  d3, d1
        lsl.w   #7, d1
        addi.w  #PLANE_B + 28, d1
        bsr     set_vram_write
        moveq   #11, d0
3:      move.w  d0, d2
        andi.w  #3, d2
        addi.w  #0x2001, d2
        move.w  d2, VDP_DATA
        dbra    d0, 3b
        addq.w  #1, d3
        cmpi.w  #28, d3
        bne.s   2b

        move.w  #3, HINT_LINE
        move.w  #0x2000, sr
loop:   bsr     wait_vblank
        lea     HV_SAMPLES, a1
        move.w  VDP_HV, (a1)+
        move.w  VDP_HV, (a1)+
        nop
        nop
        move.w  VDP_HV, (a1)+
        move.w  VDP_HV, (a1)+
        lea     HV_SAMPLES, a2
        move.w  #PLANE_A + 2 * 128 + 2, d6
        moveq   #3, d7
4:      move.w  (a2)+, d0
        move.w  d6, d1
        moveq   #0, d2
        bsr     print_hex
        addi.w  #10, d6
        dbra    d7, 4b
        move.w  HV_VINT, d0
        move.w  #PLANE_A + 4 * 128 + 2, d1
        moveq   #0, d2
        bsr     print_hex
        bra     loop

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
        movem.l d0/a0, -(sp)
        move.w  HINT_LINE, d0
        move.l  #0xC0000000, VDP_CTRL        | CRAM entry 0: the backdrop
        lea     bar_colours, a0
        move.w  d0, -(sp)
        lsr.w   #2, d0
        andi.w  #15, d0
        add.w   d0, d0
        move.w  (a0, d0.w), VDP_DATA
        move.w  (sp)+, d0
        cmpi.w  #111, d0
        bne.s   1f
        move.l  #0xC0220000, VDP_CTRL        | CRAM entries 17-20
        move.l  #0x0E600C40, VDP_DATA
        move.l  #0x0A200800, VDP_DATA
1:      addq.w  #4, d0
        move.w  d0, HINT_LINE
        movem.l (sp)+, d0/a0
        rte

vint_handler:
        move.w  VDP_HV, HV_VINT
        movem.l d0/a0, -(sp)
        move.w  #3, HINT_LINE
        move.l  #0xC0220000, VDP_CTRL        | palette line 1 back
        lea     palette + 34, a0
        move.l  (a0)+, VDP_DATA
        move.l  (a0)+, VDP_DATA
        movem.l (sp)+, d0/a0
        bsr     vint_common
        rte

        .even
registers:
        | H-interrupts every 4 lines (register 10 = 3); 40 cells
        dc.w    0x8014, 0x8174, 0x8230, 0x8300, 0x8407, 0x856C, 0x8600, 0x8700
        dc.w    0x8800, 0x8900, 0x8A03, 0x8B00, 0x8C81, 0x8D3F, 0x8E00, 0x8F02
        dc.w    0x9001, 0x9100, 0x9200, 0x9300, 0x9400, 0x9500, 0x9600, 0x9700

palette:
        dc.w    0x0000, 0x0EEE, 0x0888, 0x0444, 0x000E, 0x00E0, 0x0E00, 0x00EE
        dc.w    0x0EE0, 0x0E0E, 0x0246, 0x0642, 0x0424, 0x0AAA, 0x0CCC, 0x0EEE
        | line 1: the stripes (entries 17-20)
        dc.w    0x0000, 0x00EE, 0x00AE, 0x006E, 0x002E, 0x0000, 0x0000, 0x0000
        dc.w    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000

bar_colours:
        dc.w    0x0002, 0x0004, 0x0006, 0x0008, 0x000A, 0x000C, 0x000E, 0x002E
        dc.w    0x004E, 0x006E, 0x008E, 0x00AE, 0x00CE, 0x00EE, 0x00EA, 0x00E6

stripe_tiles:
        .rept   8
        dc.l    0x11111111
        .endr
        .rept   8
        dc.l    0x22222222
        .endr
        .rept   8
        dc.l    0x33333333
        .endr
        .rept   8
        dc.l    0x44444444
        .endr
rom_end:
