| Counts its own starts in battery-backed cartridge RAM (odd bytes of
| 0x200001-0x203FFF): the first byte holds the count, the next two a mark
| that says the count is valid. A fresh RAM (0xFF) starts the count at 0.
        .equ    CART_RAM_START, 0x200001
        .equ    CART_RAM_END, 0x203FFF
        .equ    CART_RAM_TYPE, 0xF8
        .include "genesis.inc"

        .equ    COUNT, 0x200001
        .equ    MARK, 0x200003

main:
        move.b  #1, 0xA130F1                | RAM in (a cartridge this small has it in anyway)
        cmpi.b  #0x51, MARK
        bne.s   1f
        cmpi.b  #0x4C, MARK + 2
        beq.s   2f
1:      move.b  #0, COUNT
        move.b  #0x51, MARK
        move.b  #0x4C, MARK + 2
2:      addq.b  #1, COUNT
3:      bra.s   3b

hint_handler:
        rte
vint_handler:
        rte
rom_end:
