; Sound program for the Genesis sound CPU, loaded by the cartridge `sound`.
; Frames 0-59: an FM tone on channel 1 (algorithm 7, only operator 4 audible,
; block 4, F-number 1104). Frames 60-119: PSG tone channel 0, period 254.
; From frame 120: the DAC, alternating between 0xC0 and 0x40 every frame.
; The frame count comes from the vertical interrupt (IM 1, RST 38h).
frame:  equ 0x1F00              ; frames seen, 16 bits
fm_addr: equ 0x4000
fm_data: equ 0x4001
psg:    equ 0x7F11

        org 0
        di
        im 1
        ld sp, 0x1F00
        jp main

        defs 0x38 - $          ; the output is not padded by org
        push af
        push hl
        ld hl, (frame)
        inc hl
        ld (frame), hl
        pop hl
        pop af
        ei
        reti

main:   ld hl, 0
        ld (frame), hl
        ld hl, fm_setup         ; pairs of register, value; ends at 0xFF
fm_loop:
        ld a, (hl)
        cp 0xFF
        jr z, fm_done
        ld (fm_addr), a
        inc hl
        ld a, (hl)
        ld (fm_data), a
        inc hl
        jr fm_loop
fm_done:
        ei
        ld de, 60
        call wait_frame
        ld a, 0x28              ; key off channel 1
        ld (fm_addr), a
        xor a
        ld (fm_data), a
        ld a, 0x8E              ; channel 0 period 254: low four bits ...
        ld (psg), a
        ld a, 0x0F              ; ... and the upper six
        ld (psg), a
        ld a, 0x90              ; channel 0 at full volume
        ld (psg), a
        ld de, 120
        call wait_frame
        ld a, 0x9F              ; channel 0 silent
        ld (psg), a
        ld a, 0x2B              ; DAC on
        ld (fm_addr), a
        ld a, 0x80
        ld (fm_data), a
        ld a, 0x2A
        ld (fm_addr), a
        ld b, 0xC0
dac_loop:
        ld a, b
        ld (fm_data), a
        xor 0x80                ; 0xC0 <-> 0x40
        ld b, a
        ld hl, (frame)
        inc hl
        ex de, hl
        call wait_frame
        jr dac_loop

; Waits until the frame count reaches DE.
wait_frame:
        ld hl, (frame)
        or a
        sbc hl, de
        jr c, wait_frame
        ret

fm_setup:
        defb 0x22, 0x00         ; LFO off
        defb 0x27, 0x00         ; timers off, channel 3 normal
        defb 0x28, 0x00         ; channel 1 keyed off
        defb 0x2B, 0x00         ; DAC off
        defb 0x30, 0x01, 0x34, 0x01, 0x38, 0x01, 0x3C, 0x01   ; multiple 1
        defb 0x40, 0x7F, 0x44, 0x7F, 0x48, 0x7F, 0x4C, 0x00   ; only operator 4 audible
        defb 0x50, 0x1F, 0x54, 0x1F, 0x58, 0x1F, 0x5C, 0x1F   ; fastest attack
        defb 0x60, 0x00, 0x64, 0x00, 0x68, 0x00, 0x6C, 0x00
        defb 0x70, 0x00, 0x74, 0x00, 0x78, 0x00, 0x7C, 0x00
        defb 0x80, 0x0F, 0x84, 0x0F, 0x88, 0x0F, 0x8C, 0x0F   ; sustain at full level
        defb 0x90, 0x00, 0x94, 0x00, 0x98, 0x00, 0x9C, 0x00
        defb 0xB0, 0x07         ; algorithm 7, no feedback
        defb 0xB4, 0xC0         ; left and right
        defb 0xA4, 0x24         ; block 4, F-number 1104 = 0x450
        defb 0xA0, 0x50
        defb 0x28, 0xF0         ; key on, all operators
        defb 0xFF
