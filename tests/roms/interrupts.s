| H- and V-interrupts and the HV counter: the H-interrupt handler changes the
| backdrop colour index every 16 lines (raster bars) and counts; the V-interrupt
| handler keeps the counts and the HV counter values, and the main loop shows
| them as hex numbers during the vertical blank.
        .include "genesis.inc"

        .equ    PLANE_A, 0xC000
        .equ    FRAME_HINTS, 0xFF0010        | word: H-interrupts in the last frame
        .equ    HV_FIRST_HINT, 0xFF0012      | word: HV counter in the frame's first H-interrupt
        .equ    HV_VINT, 0xFF0014            | word: HV counter in the V-interrupt
        .equ    STATUS_A, 0xFF0016           | two successive status reads
        .equ    STATUS_B, 0xFF0018
        .equ    HINT_IN_FRAME, 0xFF001A      | word

main:
        lea     registers, a0
        bsr     vdp_init
        bsr     load_font
        CRAM_WRITE 0
        lea     palette, a0
        moveq   #31, d0
1:      move.w  (a0)+, VDP_DATA
        dbra    d0, 1b
        move.w  #0x2000, sr

loop:   bsr     wait_vblank
        move.w  VDP_CTRL, STATUS_A
        move.w  VDP_CTRL, STATUS_B
        move.w  VBLANK_COUNT + 2, d0
        move.w  #PLANE_A + 2 * 128 + 4, d1
        moveq   #0, d2
        bsr     print_hex
        move.w  FRAME_HINTS, d0
        move.w  #PLANE_A + 4 * 128 + 4, d1
        bsr     print_hex
        move.w  HV_FIRST_HINT, d0
        move.w  #PLANE_A + 6 * 128 + 4, d1
        bsr     print_hex
        move.w  HV_VINT, d0
        move.w  #PLANE_A + 8 * 128 + 4, d1
        bsr     print_hex
        move.w  STATUS_A, d0
        move.w  #PLANE_A + 10 * 128 + 4, d1
        bsr     print_hex
        move.w  STATUS_B, d0
        move.w  #PLANE_A + 10 * 128 + 16, d1
        bsr     print_hex
        bra     loop

hint_handler:
        movem.l d0/a0, -(sp)
        move.w  HINT_IN_FRAME, d0
        bne.s   1f
        move.w  VDP_HV, HV_FIRST_HINT
1:      addq.w  #1, HINT_IN_FRAME
        addq.l  #1, HBLANK_COUNT
        | backdrop = palette line 1, colour 1 + (count AND 7)
        andi.w  #7, d0
        addi.w  #0x8711, d0
        move.w  d0, VDP_CTRL
        movem.l (sp)+, d0/a0
        rte

vint_handler:
        bsr     vint_common
        move.w  VDP_HV, HV_VINT
        move.w  HINT_IN_FRAME, FRAME_HINTS
        clr.w   HINT_IN_FRAME
        move.w  #0x8700, VDP_CTRL           | backdrop black until the first bar
        rte

        .even
registers:
        | H-interrupts on, every 16 lines (register 10 = 15); 40 cells
        dc.w    0x8014, 0x8174, 0x8230, 0x832C, 0x8407, 0x8554, 0x8600, 0x8700
        dc.w    0x8800, 0x8900, 0x8A0F, 0x8B00, 0x8C81, 0x8D3F, 0x8E00, 0x8F02
        dc.w    0x9001, 0x9100, 0x9200, 0x9300, 0x9400, 0x9500, 0x9600, 0x9700
palette:
        dc.w    0x0000, 0x0EEE, 0x0888, 0x0444, 0x000E, 0x00E0, 0x0E00, 0x00EE
        dc.w    0x0EE0, 0x0E0E, 0x0246, 0x0642, 0x0424, 0x0AAA, 0x0CCC, 0x0EEE
        | line 1: the bar colours
        dc.w    0x0000, 0x000E, 0x004E, 0x008E, 0x00CE, 0x00E8, 0x00E4, 0x08E0
        dc.w    0x0E40, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000
rom_end:
