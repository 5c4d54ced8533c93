| Loads the sound program into the Z80 and lets it play: an FM tone, a PSG
| tone and DAC levels in turn (see sound_z80.asm). The 68000 only idles.
        .include "genesis.inc"

main:
        move.w  #0x0100, Z80_BUSREQ
1:      btst    #0, Z80_BUSREQ
        bne.s   1b
        lea     z80_program, a0
        lea     Z80_RAM, a1
        move.w  #z80_program_end - z80_program - 1, d0
2:      move.b  (a0)+, (a1)+
        dbra    d0, 2b
        move.w  #0x0000, Z80_RESET
        move.w  #0x0100, Z80_RESET
        move.w  #0x0000, Z80_BUSREQ
3:      bra.s   3b

hint_handler:
        rte
vint_handler:
        rte

z80_program:
        .incbin "sound_z80.z80.bin"
z80_program_end:
        .even
rom_end:
