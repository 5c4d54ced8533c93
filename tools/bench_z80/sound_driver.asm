; A sound-driver-like workload for the Z80 benchmark: eight channels read note streams
; from a banked ROM window, look up frequencies, write FM registers through memory-mapped
; handlers, run envelopes, copy and checksum their state and write a port each pass.

ym_addr:    equ 0x4000          ; FM chip address latch (handler)
ym_data:    equ 0x4001          ; FM chip data (handler)
bank_reg:   equ 0x6000          ; ROM bank select (handler)
window:     equ 0x8000          ; 32 KB ROM window (plain pages, remapped by bank_reg)
channels:   equ 0x1100          ; 8 records of 16 bytes
shadow:     equ 0x1200          ; copy of the records
bank_count: equ 0x1300
psg_port:   equ 0x7f

            org 0x0000
start:
            di
            ld sp, 0x2000
            ; channel n: timer 1, stream at window + n * 0x0c00, transpose 2n,
            ; volume 0x7f, decay n + 1, vibrato on odd channels, depth 3
            ld ix, channels
            ld b, 8
            ld hl, window
            ld c, 0
init_loop:
            ld (ix+0), 1
            ld (ix+1), l
            ld (ix+2), h
            ld (ix+3), c
            ld (ix+7), 0x7f
            ld a, c
            rrca
            inc a
            ld (ix+8), a
            ld (ix+9), c
            ld (ix+10), 3
            ld de, 0x0c00
            add hl, de
            inc c
            inc c
            ld de, 16
            add ix, de
            djnz init_loop

main_loop:
            ld a, (bank_count)
            inc a
            ld (bank_count), a
            and 7
            ld (bank_reg), a
            ld ix, channels
            ld b, 8
channel_loop:
            push bc
            call update_channel
            pop bc
            ld de, 16
            add ix, de
            djnz channel_loop
            ld hl, channels
            ld de, shadow
            ld bc, 128
            ldir
            call checksum
            out (psg_port), a
            jp main_loop

update_channel:
            ld a, (ix+0)
            dec a
            ld (ix+0), a
            jr nz, envelope
            ; next note: high nibble pitch, low nibble duration
            ld l, (ix+1)
            ld h, (ix+2)
            ld a, (hl)
            inc hl
            set 7, h
            ld (ix+1), l
            ld (ix+2), h
            ld c, a
            and 0x0f
            inc a
            ld (ix+0), a
            ld a, c
            rrca
            rrca
            rrca
            rrca
            and 0x0f
            add a, (ix+3)
            and 0x1f
            ld (ix+4), a
            ld e, a
            ld d, 0
            ld hl, freq_table
            add hl, de
            add hl, de
            ld a, (hl)
            inc hl
            ld h, (hl)
            ld l, a
            ld (ix+5), l
            ld (ix+6), h
            ld a, 0xa4
            ld (ym_addr), a
            ld a, h
            ld (ym_data), a
            ld a, 0xa0
            ld (ym_addr), a
            ld a, l
            ld (ym_data), a
            ld (ix+7), 0x7f
            ret
envelope:
            ld a, (ix+7)
            sub (ix+8)
            jr nc, no_clip
            xor a
no_clip:
            ld (ix+7), a
            ld c, a
fm_busy:
            ld a, (ym_addr)         ; wait while the FM chip is busy
            rlca
            jr c, fm_busy
            ld a, 0x40              ; total level: the channel's volume
            ld (ym_addr), a
            ld a, c
            cpl
            and 0x7f
            ld (ym_data), a
            bit 0, (ix+9)
            ret z
            ld a, (ix+5)
            add a, (ix+10)
            ld (ix+5), a
            ret

checksum:
            ld hl, shadow
            ld b, 128
            xor a
            ld c, a
checksum_loop:
            add a, (hl)
            rlca
            xor c
            ld c, a
            inc hl
            djnz checksum_loop
            ret

freq_table:
            dw 0x269, 0x28e, 0x2b4, 0x2de, 0x309, 0x338, 0x369, 0x39d
            dw 0x3d4, 0x40e, 0x44c, 0x48d, 0xa69, 0xa8e, 0xab4, 0xade
            dw 0xb09, 0xb38, 0xb69, 0xb9d, 0xbd4, 0xc0e, 0xc4c, 0xc8d
            dw 0x1269, 0x128e, 0x12b4, 0x12de, 0x1309, 0x1338, 0x1369, 0x139d
