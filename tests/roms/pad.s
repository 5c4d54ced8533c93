| Reads pad 1 in the V-interrupt and moves a sprite with the direction
| buttons; A changes its palette line, Start doubles its size. The pad word
| is shown as a hex number.
        .include "genesis.inc"

        .equ    PLANE_A, 0xC000
        .equ    SPRITES, 0xA800
        .equ    PAD_WORD, 0xFF0010           | TH-low answer << 8 + TH-high answer
        .equ    SPRITE_X, 0xFF0012
        .equ    SPRITE_Y, 0xFF0014
        .equ    SPRITE_ATTR, 0xFF0016
        .equ    SPRITE_SIZE, 0xFF0018

main:
        lea     registers, a0
        bsr     vdp_init
        bsr     load_font
        DMA_TO_VRAM block, 0x20 * 32, 4 * 16
        CRAM_WRITE 0
        lea     palette, a0
        moveq   #31, d0
1:      move.w  (a0)+, VDP_DATA
        dbra    d0, 1b
        move.w  #160, SPRITE_X
        move.w  #112, SPRITE_Y
        move.w  #0x0020, SPRITE_ATTR
        move.b  #0x40, PAD1_CTRL             | TH as an output
        move.w  #0x2000, sr

loop:   bsr     wait_vblank
        move.w  PAD_WORD, d0
        move.w  #PLANE_A + 1 * 128 + 4, d1
        moveq   #0, d2
        bsr     print_hex
        | the sprite: y, size + link 0, pattern, x
        VRAM_WRITE SPRITES
        move.w  SPRITE_Y, d0
        addi.w  #128, d0
        move.w  d0, VDP_DATA
        move.w  SPRITE_SIZE, d0
        lsl.w   #8, d0
        move.w  d0, VDP_DATA
        move.w  SPRITE_ATTR, VDP_DATA
        move.w  SPRITE_X, d0
        addi.w  #128, d0
        move.w  d0, VDP_DATA
        bra     loop

hint_handler:
        rte

vint_handler:
        movem.l d0-d1, -(sp)
        bsr     vint_common
        move.b  #0x40, PAD1_DATA             | TH high: up, down, left, right, B, C
        move.b  PAD1_DATA, d0
        move.b  #0x00, PAD1_DATA             | TH low: up, down, A, Start
        move.b  PAD1_DATA, d1
        lsl.w   #8, d1
        move.b  d0, d1
        move.w  d1, PAD_WORD
        | pressed buttons read 0
        btst    #0, d1
        bne.s   1f
        subq.w  #2, SPRITE_Y
1:      btst    #1, d1
        bne.s   2f
        addq.w  #2, SPRITE_Y
2:      btst    #2, d1
        bne.s   3f
        subq.w  #2, SPRITE_X
3:      btst    #3, d1
        bne.s   4f
        addq.w  #2, SPRITE_X
4:      btst    #12, d1
        bne.s   5f
        move.w  #0x2020, SPRITE_ATTR
5:      btst    #13, d1
        bne.s   6f
        move.w  #0x05, SPRITE_SIZE
6:      movem.l (sp)+, d0-d1
        rte

        .even
registers:
        dc.w    0x8004, 0x8174, 0x8230, 0x832C, 0x8407, 0x8554, 0x8600, 0x8701
        dc.w    0x8800, 0x8900, 0x8AFF, 0x8B00, 0x8C81, 0x8D3F, 0x8E00, 0x8F02
        dc.w    0x9001, 0x9100, 0x9200, 0x9300, 0x9400, 0x9500, 0x9600, 0x9700
palette:
        dc.w    0x0000, 0x0420, 0x0888, 0x0EEE, 0x000E, 0x00E0, 0x0E00, 0x00EE
        dc.w    0x0EE0, 0x0E0E, 0x0246, 0x0642, 0x0424, 0x0AAA, 0x0CCC, 0x0EEE
        dc.w    0x0000, 0x00E0, 0x00A0, 0x0060, 0x000E, 0x00E0, 0x0E00, 0x00EE
        dc.w    0x0EE0, 0x0E0E, 0x0246, 0x0642, 0x0424, 0x0AAA, 0x0CCC, 0x0EEE
block:
        | a solid tile with a bright edge, the same in each of the four cells
        .rept   4
        dc.l    0x33333333
        .rept   6
        dc.l    0x31111113
        .endr
        dc.l    0x33333333
        .endr
rom_end:
