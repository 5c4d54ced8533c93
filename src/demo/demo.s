| Quillon's demo cartridge: what the emulator shows when it is started
| without an image. The title on plane A, bobbing and swaying; a starfield
| on plane B whose rows scroll at three speeds; the player's star, moved by
| the pad, with orbs circling the screen; the keys to press in a panel on
| the window plane. The Z80 plays the music (demo_z80.asm).
|
| Pad: directions move the star, A spins it, B changes its colour, C turns
| its trail on or off (each with a sound effect), Start pauses the music or
| carries it on.

        .equ    VDP_DATA,   0xC00000
        .equ    VDP_CTRL,   0xC00004
        .equ    VERSION,    0xA10001
        .equ    TMSS,       0xA14000
        .equ    PAD1_DATA,  0xA10003
        .equ    PAD1_CTRL,  0xA10009
        .equ    Z80_RAM,    0xA00000
        .equ    Z80_BUSREQ, 0xA11100
        .equ    Z80_RESET,  0xA11200
        .equ    Z80_MAILBOX, Z80_RAM + 0x1FFF   | see demo_z80.asm

        | Video memory.
        .equ    SPRITE_TABLE, 0xA800
        .equ    HSCROLL_TABLE, 0xAC00
        .equ    WINDOW, 0xB000              | 64 entries a row
        .equ    PLANE_A, 0xC000             | 64 x 32
        .equ    PLANE_B, 0xE000
        .equ    PANEL_TOP, 28 - PANEL_ROWS  | the window's first row
        .equ    BANNER_LEFT, (40 - BANNER_COLUMNS) / 2
        .equ    BANNER_TOP, 1

        | Work RAM.
        .equ    VBLANKS, 0xFF0000           | long: vertical interrupts so far
        .equ    PAD, 0xFF0004               | buttons held, 1 = pressed:
                                            | up down left right B C A Start
        .equ    PAD_NEW, 0xFF0006           | pressed since the frame before
        .equ    PLAYER_X, 0xFF0008
        .equ    PLAYER_Y, 0xFF000A
        .equ    SPIN, 0xFF000C              | the star's turn, in frames of its animation
        .equ    COLOUR_SET, 0xFF000E
        .equ    TRAIL_ON, 0xFF0010
        .equ    FRAME, 0xFF0012             | frames shown
        .equ    HISTORY_POS, 0xFF0014
        .equ    SPRITE_COUNT, 0xFF0016
        .equ    BUFFERS_READY, 0xFF0018     | byte: the buffers hold the next frame
        .equ    PLAYER_COLOURS_DUE, 0xFF0019 | byte
        .equ    HISTORY, 0xFF0100           | 64 of (x, y): where the player was
        .equ    HSCROLL_BUFFER, 0xFF0200    | 224 lines of (A, B)
        .equ    VSCROLL_BUFFER, 0xFF0600    | 20 columns of (A, B)
        .equ    SPRITE_BUFFER, 0xFF0700     | 16 sprites

        .equ    TRAIL_LENGTH, 4
        .equ    TRAIL_SPACING, 8            | frames between two trail images
        .equ    ORBS, 6

        | Sets VDP register \reg to \val.
        .macro  VDPREG reg, val
        move.w  #(0x8000 + ((\reg) << 8) + (\val)), VDP_CTRL
        .endm
        .equ    DMA_VRAM,  0x40000080
        .equ    DMA_CRAM,  0xC0000080
        .equ    DMA_VSRAM, 0x40000090
        | d0 for dma_from_68k to VRAM address \addr
        .macro  DMA_VRAM_AT addr
        move.l  #(DMA_VRAM + (((\addr) & 0x3FFF) << 16) + (((\addr) >> 14) & 3)), d0
        .endm

        .text
        .org    0
        dc.l    0x00FFFE00, start
        .rept   22
        dc.l    exception
        .endr
        dc.l    exception                   | spurious
        .rept   5
        dc.l    exception                   | levels 1-5
        .endr
        dc.l    vint_handler                | level 6
        dc.l    exception                   | level 7
        .rept   32
        dc.l    exception
        .endr

        .org    0x100
        .ascii  "SEGA MEGA DRIVE "
        .ascii  "(C)QUIL 2026.JAN"
        .ascii  "QUILLON DEMO                                    "
        .ascii  "QUILLON DEMO                                    "
        .ascii  "GM 00000000-00"
        dc.w    0                           | checksum
        .ascii  "J               "
        dc.l    0, rom_end - 1
        dc.l    0xFF0000, 0xFFFFFF
        .ascii  "            "
        .ascii  "            "
        .ascii  "                                        "
        .ascii  "JUE             "

        .org    0x200
start:
        move.w  #0x2700, sr
        lea     0x00FFFE00, sp
        move.b  VERSION, d0                 | consoles of version 1 on lock the
        andi.b  #0x0F, d0                   | video processor until they see
        beq.s   1f                          | "SEGA" written here
        move.l  #0x53454741, TMSS
1:
        lea     0x00FF0000, a0              | work RAM below the stack to 0
        move.w  #(0xFE00 / 4) - 1, d0
2:      clr.l   (a0)+
        dbra    d0, 2b
        bsr     vdp_init
        bsr     load_pictures
        bsr     print_panel
        lea     z80_program, a0
        move.w  #z80_program_end - z80_program - 1, d0
        bsr     load_z80_program
        move.b  #0x40, PAD1_CTRL            | TH as an output
        move.w  #144, PLAYER_X
        move.w  #88, PLAYER_Y
        move.b  #1, PLAYER_COLOURS_DUE
        bsr     build_frame
        move.w  #0x2000, sr

main_loop:
        move.l  VBLANKS, d7
1:      cmp.l   VBLANKS, d7
        beq.s   1b
        bsr     read_pad
        bsr     move_player
        bsr     sound_commands
        addq.w  #1, FRAME
        bsr     build_frame
        bra     main_loop

exception:
        rte

| The vertical interrupt: the frame built in RAM goes to the VDP.
vint_handler:
        movem.l d0-d3/a0, -(sp)
        addq.l  #1, VBLANKS
        tst.b   BUFFERS_READY
        beq     2f
        clr.b   BUFFERS_READY
        lea     HSCROLL_BUFFER, a0
        DMA_VRAM_AT HSCROLL_TABLE
        move.w  #224 * 2, d1
        bsr     dma_from_68k
        lea     VSCROLL_BUFFER, a0
        move.l  #DMA_VSRAM, d0
        move.w  #40, d1
        bsr     dma_from_68k
        lea     SPRITE_BUFFER, a0
        DMA_VRAM_AT SPRITE_TABLE
        move.w  SPRITE_COUNT, d1
        lsl.w   #2, d1
        bsr     dma_from_68k
        | the orbs' and trail's hue turns one step every four frames
        move.w  FRAME, d0
        lsr.w   #2, d0
        andi.w  #31, d0
        lsl.w   #4, d0
        lea     rainbow, a0
        adda.w  d0, a0
        move.l  #DMA_CRAM + (0x60 << 16), d0
        moveq   #8, d1
        bsr     dma_from_68k
        tst.b   PLAYER_COLOURS_DUE
        beq.s   2f
        clr.b   PLAYER_COLOURS_DUE
        move.w  COLOUR_SET, d0
        lsl.w   #4, d0
        lea     player_colours, a0
        adda.w  d0, a0
        move.l  #DMA_CRAM + (0x40 << 16), d0
        moveq   #8, d1
        bsr     dma_from_68k
2:      movem.l (sp)+, d0-d3/a0
        rte

| Pad 1, three buttons: PAD holds the buttons pressed, PAD_NEW those pressed
| since the last frame.
read_pad:
        move.b  #0x40, PAD1_DATA            | TH high: C B right left down up
        nop
        nop
        move.b  PAD1_DATA, d0
        move.b  #0x00, PAD1_DATA            | TH low: Start A
        nop
        nop
        move.b  PAD1_DATA, d1
        andi.w  #0x3F, d0
        andi.w  #0x30, d1
        lsl.w   #2, d1
        or.w    d1, d0
        not.b   d0                          | pressed buttons read 0
        move.w  PAD, d1
        move.w  d0, PAD
        not.w   d1
        and.w   d0, d1
        move.w  d1, PAD_NEW
        rts

| Directions move the star inside the space above the panel; A spins it
| (released, it turns on to its resting place), B changes its colour, C
| turns its trail on or off.
move_player:
        move.w  PAD, d0
        move.w  PLAYER_X, d1
        move.w  PLAYER_Y, d2
        btst    #0, d0
        beq.s   1f
        subq.w  #2, d2
1:      btst    #1, d0
        beq.s   2f
        addq.w  #2, d2
2:      btst    #2, d0
        beq.s   3f
        subq.w  #2, d1
3:      btst    #3, d0
        beq.s   4f
        addq.w  #2, d1
4:      tst.w   d1
        bge.s   5f
        moveq   #0, d1
5:      cmpi.w  #320 - 32, d1
        ble.s   6f
        move.w  #320 - 32, d1
6:      cmpi.w  #40, d2
        bge.s   7f
        moveq   #40, d2
7:      cmpi.w  #PANEL_TOP * 8 - 32, d2
        ble.s   8f
        move.w  #PANEL_TOP * 8 - 32, d2
8:      move.w  d1, PLAYER_X
        move.w  d2, PLAYER_Y
        | where it was, for the trail
        move.w  HISTORY_POS, d3
        addq.w  #1, d3
        andi.w  #63, d3
        move.w  d3, HISTORY_POS
        lsl.w   #2, d3
        lea     HISTORY, a0
        move.w  d1, 0(a0, d3.w)
        move.w  d2, 2(a0, d3.w)
        | A: spin
        btst    #6, d0
        bne.s   9f
        move.w  SPIN, d3
        andi.w  #PLAYER_FRAMES - 1, d3
        beq.s   10f
9:      addq.w  #1, SPIN
10:     move.w  PAD_NEW, d0
        btst    #4, d0                      | B: the next colour
        beq.s   11f
        move.w  COLOUR_SET, d3
        addq.w  #1, d3
        cmpi.w  #PLAYER_COLOUR_SETS, d3
        blo.s   12f
        moveq   #0, d3
12:     move.w  d3, COLOUR_SET
        move.b  #1, PLAYER_COLOURS_DUE
11:     btst    #5, d0                      | C: the trail
        beq.s   13f
        eori.w  #1, TRAIL_ON
13:     rts

| Start tells the sound driver to pause the music or carry it on; A, B and
| C play their sound effects (see demo_z80.asm).
sound_commands:
        move.b  PAD_NEW + 1, d1
        moveq   #1, d0
        btst    #7, d1                      | Start
        bne.s   1f
        moveq   #2, d0
        btst    #6, d1                      | A
        bne.s   1f
        moveq   #3, d0
        btst    #4, d1                      | B
        bne.s   1f
        moveq   #4, d0
        btst    #5, d1                      | C
        bne.s   1f
        rts
1:      move.w  #0x0100, Z80_BUSREQ
2:      btst    #0, Z80_BUSREQ              | granted when bit 0 reads 0
        bne.s   2b
        move.b  d0, Z80_MAILBOX
        move.w  #0x0000, Z80_BUSREQ
        rts

| d0.w: an angle (256 a turn) -> d0.w = sin x 256. Uses a1.
sine_of:
        andi.w  #255, d0
        add.w   d0, d0
        lea     sine, a1
        move.w  0(a1, d0.w), d0
        rts

| Fills the buffers the next vertical interrupt sends to the VDP.
build_frame:
        | Horizontal scroll, line by line: the title sways; each row of
        | stars drifts left at its own speed.
        move.w  FRAME, d0
        add.w   d0, d0
        bsr     sine_of
        muls    #14, d0
        asr.l   #8, d0
        move.w  d0, d4                      | plane A
        lea     HSCROLL_BUFFER, a0
        lea     star_speeds, a2
        moveq   #27, d5
1:      move.w  (a2)+, d1
        mulu    FRAME, d1
        lsr.l   #4, d1
        neg.w   d1
        moveq   #7, d6
2:      move.w  d4, (a0)+
        move.w  d1, (a0)+
        dbra    d6, 2b
        dbra    d5, 1b
        | Vertical scroll by columns of 16 pixels: a wave runs through the
        | title.
        lea     VSCROLL_BUFFER, a0
        move.w  FRAME, d5
        move.w  d5, d6
        add.w   d5, d5
        add.w   d6, d5                      | 3 x frame
        moveq   #19, d6
3:      move.w  d5, d0
        bsr     sine_of
        asr.w   #6, d0                      | +-4 lines
        move.w  d0, (a0)+
        clr.w   (a0)+
        addi.w  #12, d5
        dbra    d6, 3b
        | Sprites: the player, the orbs, then the trail behind them.
        lea     SPRITE_BUFFER, a0
        moveq   #0, d7                      | sprites so far
        move.w  PLAYER_X, d1
        move.w  PLAYER_Y, d2
        move.w  SPIN, d3
        move.w  #0x4000, d4                 | palette line 2
        bsr     put_star
        | the orbs: a figure of eight across the screen, spaced evenly
        moveq   #ORBS - 1, d6
        move.w  FRAME, d5
4:      move.w  d5, d0
        bsr     sine_of
        muls    #136, d0
        asr.l   #8, d0
        addi.w  #152, d0
        move.w  d0, d1                      | x
        move.w  d5, d0
        add.w   d0, d0
        addi.w  #64, d0
        bsr     sine_of
        muls    #36, d0
        asr.l   #8, d0
        addi.w  #84, d0
        move.w  d0, d2                      | y
        addi.w  #128, d2
        move.w  d2, (a0)+
        addq.w  #1, d7
        move.w  d7, d0
        ori.w   #0x0500, d0                 | 2 x 2 tiles, linked to the next
        move.w  d0, (a0)+
        move.w  #0x6000 + ORB_TILES, (a0)+
        addi.w  #128, d1
        move.w  d1, (a0)+
        addi.w  #256 / ORBS, d5
        dbra    d6, 4b
        | the trail: the star where it was, in the orbs' colours, turned
        | as it is (so that a star standing still hides its trail)
        tst.w   TRAIL_ON
        beq.s   6f
        moveq   #TRAIL_LENGTH - 1, d6
        move.w  HISTORY_POS, d5
        move.w  SPIN, d3
5:      subi.w  #TRAIL_SPACING, d5
        andi.w  #63, d5
        move.w  d5, d0
        lsl.w   #2, d0
        lea     HISTORY, a1
        move.w  0(a1, d0.w), d1
        move.w  2(a1, d0.w), d2
        move.w  #0x6000, d4                 | palette line 3
        bsr     put_star
        dbra    d6, 5b
6:      clr.b   -5(a0)                      | the last sprite links to none
        move.w  d7, SPRITE_COUNT
        st      BUFFERS_READY
        rts

| Appends the star at (d1, d2) turned to animation frame d3 with palette
| bits d4 to the sprite buffer at a0; d7 counts the sprites.
put_star:
        addi.w  #128, d2
        move.w  d2, (a0)+
        addq.w  #1, d7
        move.w  d7, d0
        ori.w   #0x0F00, d0                 | 4 x 4 tiles, linked to the next
        move.w  d0, (a0)+
        move.w  d3, d0
        andi.w  #PLAYER_FRAMES - 1, d0
        lsl.w   #4, d0
        addi.w  #PLAYER_TILES, d0
        or.w    d4, d0
        move.w  d0, (a0)+
        addi.w  #128, d1
        move.w  d1, (a0)+
        rts

| The VDP's registers, then video memory cleared by a DMA fill; CRAM and
| VSRAM cleared.
vdp_init:
        lea     vdp_registers, a0
        moveq   #23, d0
1:      move.w  (a0)+, VDP_CTRL
        dbra    d0, 1b
        VDPREG  15, 1
        VDPREG  19, 0xFF
        VDPREG  20, 0xFF
        VDPREG  23, 0x80                    | fill
        move.l  #0x40000080, VDP_CTRL
        move.w  #0, VDP_DATA
2:      move.w  VDP_CTRL, d0                | until the fill is over
        btst    #1, d0
        bne.s   2b
        VDPREG  15, 2
        move.l  #0xC0000000, VDP_CTRL
        moveq   #63, d0
3:      move.w  #0, VDP_DATA
        dbra    d0, 3b
        move.l  #0x40000010, VDP_CTRL
        moveq   #39, d0
4:      move.w  #0, VDP_DATA
        dbra    d0, 4b
        rts

| Tiles, palettes, the starfield, the title and the panel's frame.
load_pictures:
        lea     demo_tiles, a0
        DMA_VRAM_AT 0x20                    | from tile 1
        move.w  #(TILE_COUNT - 1) * 16, d1
        bsr     dma_from_68k
        lea     palettes, a0
        move.l  #DMA_CRAM, d0
        moveq   #64, d1
        bsr     dma_from_68k
        lea     stars_map, a0
        DMA_VRAM_AT PLANE_B
        move.w  #64 * 32, d1
        bsr     dma_from_68k
        | the title, row by row
        lea     banner_map, a0
        move.w  #PLANE_A + BANNER_TOP * 128 + BANNER_LEFT * 2, d1
        moveq   #BANNER_ROWS - 1, d2
1:      bsr     set_vram_write
        moveq   #BANNER_COLUMNS - 1, d3
2:      move.w  (a0)+, VDP_DATA
        dbra    d3, 2b
        addi.w  #128, d1
        dbra    d2, 1b
        | the panel's frame on the window's last rows
        lea     panel_map, a0
        move.w  #WINDOW + PANEL_TOP * 128, d1
        moveq   #PANEL_ROWS - 1, d2
3:      bsr     set_vram_write
        moveq   #39, d3
4:      move.w  (a0)+, VDP_DATA
        dbra    d3, 4b
        addi.w  #128, d1
        dbra    d2, 3b
        rts

| Sets the VDP to write VRAM from address d1.w. Uses d0.
set_vram_write:
        moveq   #0, d0
        move.w  d1, d0
        andi.w  #0x3FFF, d0
        swap    d0
        ori.l   #0x40000000, d0
        move.w  d1, d0
        rol.w   #2, d0
        andi.w  #3, d0
        swap    d0                          | keep the address half on top
        swap    d0
        move.l  d0, VDP_CTRL
        rts

| The panel's text: entries of a window address (word) and a string ending
| in 0, where '{' starts a key's name, '}' ends it and '`' starts a title.
print_panel:
        lea     panel_text, a0
1:      move.w  (a0)+, d1
        beq.s   5f
        bsr     set_vram_write
        move.w  #0x8000 + FONT_TEXT - ' ', d2
2:      moveq   #0, d0
        move.b  (a0)+, d0
        beq.s   4f
        cmpi.b  #'{', d0
        bne.s   6f
        move.w  #0x8000 + FONT_KEY - ' ', d2
        bra.s   2b
6:      cmpi.b  #'}', d0
        bne.s   7f
        move.w  #0x8000 + FONT_TEXT - ' ', d2
        bra.s   2b
7:      cmpi.b  #'`', d0
        bne.s   3f
        move.w  #0x8000 + FONT_TITLE - ' ', d2
        bra.s   2b
3:      add.w   d2, d0
        move.w  d0, VDP_DATA
        bra.s   2b
4:      move.l  a0, d0                      | the next entry on a word boundary
        addq.l  #1, d0
        andi.w  #0xFFFE, d0
        movea.l d0, a0
        bra.s   1b
5:      rts

| DMA from 68000 memory: a0 = source, d0.l = command with the DMA bit,
| d1.w = length in words. Uses d2, d3.
dma_from_68k:
        move.l  a0, d2
        lsr.l   #1, d2
        move.w  #0x9300, d3
        move.b  d1, d3
        move.w  d3, VDP_CTRL
        move.w  d1, d3
        lsr.w   #8, d3
        ori.w   #0x9400, d3
        move.w  d3, VDP_CTRL
        move.w  #0x9500, d3
        move.b  d2, d3
        move.w  d3, VDP_CTRL
        lsr.l   #8, d2
        move.w  #0x9600, d3
        move.b  d2, d3
        move.w  d3, VDP_CTRL
        lsr.l   #8, d2
        andi.w  #0x7F, d2
        ori.w   #0x9700, d2
        move.w  d2, VDP_CTRL
        move.l  d0, VDP_CTRL
        rts

| Takes the Z80's bus, copies d0.w + 1 bytes from a0 into Z80 RAM, resets
| the Z80 and gives the bus back, so the Z80 starts the program.
load_z80_program:
        move.w  #0x0100, Z80_BUSREQ
        move.w  #0x0100, Z80_RESET
1:      btst    #0, Z80_BUSREQ
        bne.s   1b
        lea     Z80_RAM, a1
2:      move.b  (a0)+, (a1)+
        dbra    d0, 2b
        move.w  #0x0000, Z80_RESET
        moveq   #15, d0
3:      dbra    d0, 3b
        move.w  #0x0100, Z80_RESET
        move.w  #0x0000, Z80_BUSREQ
        rts

        .macro  AT row, column
        dc.w    WINDOW + ((PANEL_TOP + (\row)) * 64 + (\column)) * 2
        .endm
        .even
panel_text:
        AT      0, 2
        .asciz  "` PAD "
        .even
        AT      1, 2
        .asciz  "{ARROWS} MOVE"
        .even
        AT      1, 21
        .asciz  "{ENTER} MUSIC ON/OFF"
        .even
        AT      2, 2
        .asciz  "{A} SPIN     {S} COLOUR     {D} TRAIL"
        .even
        AT      PANEL_DIVIDER, 2
        .asciz  "` EMULATOR "
        .even
        AT      PANEL_DIVIDER + 1, 2
        .asciz  "{P} PAUSE    {M} MUTE     {F9} RESET"
        .even
        AT      PANEL_DIVIDER + 2, 2
        .asciz  "{F12} SCREENSHOT   {TAB} FAST-FORWARD"
        .even
        AT      PANEL_DIVIDER + 3, 2
        .asciz  "{F5}/{F8} SAVE/LOAD STATE  {F6}/{F7} SLOT"
        .even
        AT      PANEL_DIVIDER + 4, 2
        .asciz  "{BACKSPACE} REWIND   {CTRL+Q} QUIT"
        .even
        AT      PANEL_DIVIDER + 5, 2
        .asciz  "{ALT+ENTER} FULL SCREEN"
        .even
        dc.w    0

vdp_registers:
        dc.w    0x8004                      | no line interrupt
        dc.w    0x8174                      | display, frame interrupt, DMA, 28 rows
        dc.w    0x8200 + (PLANE_A >> 10)
        dc.w    0x8300 + (WINDOW >> 10)
        dc.w    0x8400 + (PLANE_B >> 13)
        dc.w    0x8500 + (SPRITE_TABLE >> 9)
        dc.w    0x8600, 0x8700              | backdrop: colour 0
        dc.w    0x8800, 0x8900, 0x8AFF
        dc.w    0x8B07                      | scroll: columns of 16 vertically, lines horizontally
        dc.w    0x8C81                      | 40 columns
        dc.w    0x8D00 + (HSCROLL_TABLE >> 10)
        dc.w    0x8E00, 0x8F02
        dc.w    0x9001                      | planes of 64 x 32
        dc.w    0x9100                      | the window: whole rows,
        dc.w    0x9280 + PANEL_TOP          | from PANEL_TOP down
        dc.w    0x9300, 0x9400, 0x9500, 0x9600, 0x9700

        .even
z80_program:
        .incbin "demo_z80.bin"
z80_program_end:

        .include "demo_assets.inc"
        .even
rom_end:
