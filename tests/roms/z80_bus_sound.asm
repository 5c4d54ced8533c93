; Runs on the Genesis sound CPU, loaded by the 68000 cartridge z80_bus.
; Writes through the bank window into 68000 work RAM at 0xFF8000.
        org 0
        di
        ld sp, 0x2000
        call bank_work_ram
        ld a, 0x5A              ; signature 0x5AA5 at 0xFF8000
        ld (0x8000), a
        ld a, 0xA5
        ld (0x8001), a
        ; bank 0x142 = 68000 0xA10000: 0x8001 reads the version byte
        ld hl, 0x6000
        ld c, 0x42              ; bits 0-7 of the bank, then bit 8 = 1
        ld b, 8
bits:   ld (hl), c
        srl c
        djnz bits
        ld (hl), 1
        ld a, (0x8001)
        ld (0x1F00), a
        call bank_work_ram
        ld a, (0x1F00)
        ld (0x8003), a          ; version byte as the low byte of 0xFF8002
        xor a
        ld (0x8002), a
loop:   ld hl, (0x1F10)
        inc hl
        ld (0x1F10), hl
        ld a, h                 ; the count, big-endian, at 0xFF8004
        ld (0x8004), a
        ld a, l
        ld (0x8005), a
        jr loop

; Bank 0x1FF: 68000 addresses 0xFF8000-0xFFFFFF.
bank_work_ram:
        ld hl, 0x6000
        ld a, 1
        ld b, 9
bank_bit: ld (hl), a
        djnz bank_bit
        ret
