| Drives the Z80 through the bus registers: the 68000 takes the bus, copies a
| Z80 program into Z80 RAM, resets the Z80 and lets it run. The Z80 writes a
| signature, the version byte (read through the bank window) and a running
| count into work RAM through the bank window; every 16 frames the 68000
| takes the bus again to read the Z80's own counter from Z80 RAM. The values
| are shown as hex numbers.
        .include "genesis.inc"

        .equ    PLANE_A, 0xC000
        .equ    Z80_SHARED, 0xFF8000         | where the Z80 writes through its bank window
        .equ    Z80_COUNTER_COPY, 0xFF0010   | word: read from Z80 RAM by the 68000

main:
        lea     registers, a0
        bsr     vdp_init
        bsr     load_font
        CRAM_WRITE 0
        lea     palette, a0
        moveq   #15, d0
1:      move.w  (a0)+, VDP_DATA
        dbra    d0, 1b

        lea     z80_program, a0
        move.w  #z80_program_end - z80_program - 1, d0
        bsr     load_z80_program
        move.w  #0x2000, sr

loop:   bsr     wait_vblank
        move.l  VBLANK_COUNT, d0
        andi.w  #15, d0
        bne.s   4f
        move.w  #0x0100, Z80_BUSREQ
5:      btst    #0, Z80_BUSREQ
        bne.s   5b
        move.b  Z80_RAM + 0x1F11, d0         | the Z80's counter, high byte first
        lsl.w   #8, d0
        move.b  Z80_RAM + 0x1F10, d0
        move.w  d0, Z80_COUNTER_COPY
        move.w  #0x0000, Z80_BUSREQ
4:      move.w  Z80_SHARED, d0
        move.w  #PLANE_A + 2 * 128 + 4, d1
        moveq   #0, d2
        bsr     print_hex
        move.w  Z80_SHARED + 2, d0
        move.w  #PLANE_A + 4 * 128 + 4, d1
        bsr     print_hex
        move.w  Z80_SHARED + 4, d0
        move.w  #PLANE_A + 6 * 128 + 4, d1
        bsr     print_hex
        move.w  Z80_COUNTER_COPY, d0
        move.w  #PLANE_A + 8 * 128 + 4, d1
        bsr     print_hex
        bra     loop

hint_handler:
        rte
vint_handler:
        bsr     vint_common
        rte

        .even
registers:
        dc.w    0x8004, 0x8174, 0x8230, 0x832C, 0x8407, 0x8554, 0x8600, 0x8701
        dc.w    0x8800, 0x8900, 0x8AFF, 0x8B00, 0x8C81, 0x8D3F, 0x8E00, 0x8F02
        dc.w    0x9001, 0x9100, 0x9200, 0x9300, 0x9400, 0x9500, 0x9600, 0x9700
palette:
        dc.w    0x0000, 0x0240, 0x0888, 0x0EEE, 0x000E, 0x00E0, 0x0E00, 0x00EE
        dc.w    0x0EE0, 0x0E0E, 0x0246, 0x0642, 0x0424, 0x0AAA, 0x0CCC, 0x0EEE
z80_program:
        .incbin "z80_bus_sound.z80.bin"
z80_program_end:
        .even
rom_end:
