| Loads the DAC program into the Z80 and lets it play: a 16-sample sine
| streamed through the FM chip's DAC by a counted loop (see dac_z80.asm).
| The 68000 only idles.
        .include "genesis.inc"

main:
        lea     z80_program, a0
        move.w  #z80_program_end - z80_program - 1, d0
        bsr     load_z80_program
3:      bra.s   3b

hint_handler:
        rte
vint_handler:
        rte

z80_program:
        .incbin "dac_z80.z80.bin"
z80_program_end:
        .even
rom_end:
