; DAC program for the Genesis sound CPU, loaded by the cartridge `dac`.
; Plays a sine of 16 samples through the FM chip's DAC, one sample every
; 448 cycles of the Z80 (the loop below is counted, interrupts stay off):
; 3,579,545 Hz / 448 = 7,990 samples per second, so the tone is
; 7,990 / 16 = 499.4 Hz. Drivers that stream drums and voices work this way.
fm_addr: equ 0x4000
fm_data: equ 0x4001

        org 0
        di
        ld sp, 0x1F00
        ld a, 0x2B              ; DAC on
        ld (fm_addr), a
        ld a, 0x80
        ld (fm_data), a
        ld a, 0x2A              ; DAC data from now on
        ld (fm_addr), a
        ld de, fm_data
        ld hl, sine
sample:                         ; cycles:
        ld a, (hl)              ;  7
        ld (de), a              ;  7
        inc l                   ;  4
        ld a, l                 ;  4
        and 0x0F                ;  7  (the table is 16 bytes at a 256-byte boundary)
        ld l, a                 ;  4
        ld b, 31                ;  7
wait:   djnz wait               ; 13 x 30 + 8
        jp sample               ; 10  -> 448 in all

        defs 0x100 - $          ; the output is not padded by org
sine:   defb 0x80, 0xB0, 0xDA, 0xF5, 0xFF, 0xF5, 0xDA, 0xB0
        defb 0x80, 0x50, 0x26, 0x0B, 0x01, 0x0B, 0x26, 0x50
