; The demo's sound driver, run by the Genesis sound CPU.
;
; Its main loop streams drum samples to the FM chip's DAC, one every 446
; cycles (about 8,026 per second), and the vertical interrupt counts frames.
; On each frame the loop stops for a moment to play the music: every seventh
; frame it takes the next step of the song, a list of commands:
;   0               end of the step
;   1 reg value     FM register write, channels 1-3 half
;   2 reg value     FM register write, channels 4-6 half
;   4 address       start a drum sample (bytes for the DAC, 0 ends it)
;   5 6 bytes att   PSG channel 0 arpeggio: three notes (latch and data bytes),
;                   played in turn one a frame, fading from attenuation att/2
;   6 ctrl att rise PSG noise hi-hat: noise control byte, attenuation att/4,
;                   rising by rise/4 a frame
;   7               end of the song: back to its start
; The 68000 writes a command to `mailbox`: 1 pauses the music or carries it
; on, 2-4 play the sound effects of the pad's A, B and C on PSG channel 2
; (they play while the music is paused too).

fm1_addr: equ 0x4000
fm1_data: equ 0x4001
fm2_addr: equ 0x4002
fm2_data: equ 0x4003
psg:      equ 0x7F11

; Variables, above the stack.
ticks:      equ 0x1FC0          ; frames not yet served
paused:     equ 0x1FC1
step_timer: equ 0x1FC2
song_pos:   equ 0x1FC3          ; word
sample_ptr: equ 0x1FC5          ; word
arp_on:     equ 0x1FC7
arp_index:  equ 0x1FC8          ; 0, 2 or 4
arp_att:    equ 0x1FC9          ; attenuation x 2
arp_notes:  equ 0x1FCA          ; 6 bytes
hat_att:    equ 0x1FD0          ; attenuation x 4
hat_rise:   equ 0x1FD1
sfx_period: equ 0x1FD2          ; word
sfx_sweep:  equ 0x1FD4          ; word: added to the period every frame
sfx_att:    equ 0x1FD6          ; attenuation x 4; 60 when none plays
sfx_rise:   equ 0x1FD7
mailbox:    equ 0x1FFF

        org 0
        di
        im 1
        ld sp, 0x1FC0
        jp start

        defs 0x38 - $           ; the output is not padded by org
        ; The vertical interrupt: one more frame to serve.
        push af
        ld a, (ticks)
        inc a
        ld (ticks), a
        pop af
        ei
        reti

start:
        xor a                   ; variables and mailbox to 0
        ld hl, ticks
        ld b, 0x40
clear:  ld (hl), a
        inc hl
        djnz clear
        ld hl, song
        ld (song_pos), hl
        ld hl, silence
        ld (sample_ptr), hl
        ld a, 1
        ld (step_timer), a      ; the first step at the first frame
        ld a, 60
        ld (hat_att), a
        ld (sfx_att), a
        call psg_off
        call fm_set_up
        ei
        jr resume

; The chip's set-up and the instruments: register and value pairs for each
; half, ending at 0xFF.
fm_set_up:
        ld hl, fm_setup_1
setup_1:
        ld a, (hl)
        cp 0xFF
        jr z, setup_2_start
        ld b, a
        inc hl
        ld c, (hl)
        inc hl
        call fm_write_1
        jr setup_1
setup_2_start:
        ld hl, fm_setup_2
setup_2:
        ld a, (hl)
        cp 0xFF
        ret z
        ld b, a
        inc hl
        ld c, (hl)
        inc hl
        call fm_write_2
        jr setup_2

; The streaming loop. Between frames the DAC's register stays selected, so a
; sample takes one write of its data.
resume:
        call fm_wait
        ld a, 0x2A
        ld (fm1_addr), a
        ld de, fm1_data
        ld hl, (sample_ptr)
stream:                         ; cycles
        ld a, (hl)              ;   7
        or a                    ;   4
        jr z, idle              ;   7 (12 taken)
        ld (de), a              ;   7
        inc hl                  ;   6
        jr check                ;  12
idle:   nop                     ;  the same time as a sample written
        nop
        nop
        nop
        nop
check:  ld a, (ticks)           ;  13
        or a                    ;   4
        jp nz, frame            ;  10
        ld b, 28                ;   7
delay:  djnz delay              ;  13 x 27 + 8
        jp stream               ;  10: 446 in all

; A frame to serve: the 68000's command, the sound effect, the song's step,
; the PSG's envelopes.
frame:
        ld (sample_ptr), hl
        ld hl, ticks
        dec (hl)
        ld a, (mailbox)
        or a
        call nz, command
        call sfx_frame
        ld a, (paused)
        or a
        jr nz, resume
        ld hl, step_timer
        dec (hl)
        jr nz, envelopes
        ld (hl), step_ticks
        call play_step
envelopes:
        call psg_frame
        jr resume

command:
        ld b, a
        xor a
        ld (mailbox), a
        ld a, b
        dec a
        jr z, pause
        ld b, a                 ; sound effect a - 1: six bytes of sfx_table
        add a, a
        add a, b
        add a, a
        sub 6
        ld e, a
        ld d, 0
        ld hl, sfx_table
        add hl, de
        ld de, sfx_period
        ld bc, 6
        ldir
        ret

; Pause or carry on. A pause silences every voice at once: the FM operators
; get the fastest release before their keys go off, and get their
; instruments back when the music carries on.
pause:
        ld a, (paused)
        xor 1
        ld (paused), a
        jp z, fm_set_up
        ld b, 0x80
fast_release:
        ld c, 0xFF
        call fm_write_1
        call fm_write_2
        inc b
        ld a, b
        cp 0x90
        jr nz, fast_release
        ld b, 0x28              ; keys off on channels 1-5
        ld c, 0
        call fm_write_1
        ld c, 1
        call fm_write_1
        ld c, 2
        call fm_write_1
        ld c, 4
        call fm_write_1
        ld c, 5
        call fm_write_1
        ld b, 0x2A              ; the DAC to its middle
        ld c, 0x80
        call fm_write_1
        ld hl, silence
        ld (sample_ptr), hl
        xor a
        ld (arp_on), a
        ld a, 60
        ld (hat_att), a
psg_off:
        ld a, 0x9F
        ld (psg), a
        ld a, 0xBF
        ld (psg), a
        ld a, 0xDF
        ld (psg), a
        ld a, 0xFF
        ld (psg), a
        ret

play_step:
        ld hl, (song_pos)
next:   ld a, (hl)
        inc hl
        or a
        jr z, step_end
        dec a
        jr z, cmd_fm_1
        dec a
        jr z, cmd_fm_2
        sub 2
        jr z, cmd_drum
        dec a
        jr z, cmd_arp
        dec a
        jr z, cmd_hat
        ld hl, song             ; the end: from the start again
        jr next
step_end:
        ld (song_pos), hl
        ret
cmd_fm_1:
        ld b, (hl)
        inc hl
        ld c, (hl)
        inc hl
        call fm_write_1
        jr next
cmd_fm_2:
        ld b, (hl)
        inc hl
        ld c, (hl)
        inc hl
        call fm_write_2
        jr next
cmd_drum:
        ld e, (hl)
        inc hl
        ld d, (hl)
        inc hl
        ld (sample_ptr), de
        jr next
cmd_arp:
        ld de, arp_notes
        ld bc, 6
        ldir
        ld a, (hl)
        inc hl
        ld (arp_att), a
        ld a, 1
        ld (arp_on), a
        jr next
cmd_hat:
        ld a, (hl)
        ld (psg), a
        inc hl
        ld a, (hl)
        ld (hat_att), a
        inc hl
        ld a, (hl)
        ld (hat_rise), a
        inc hl
        jr next

; The arpeggio's next note and both envelopes.
psg_frame:
        ld a, (arp_on)
        or a
        jr z, hat_frame
        ld a, (arp_index)
        ld e, a
        ld d, 0
        ld hl, arp_notes
        add hl, de
        ld a, (hl)
        ld (psg), a
        inc hl
        ld a, (hl)
        ld (psg), a
        ld a, e
        add a, 2
        cp 6
        jr c, arp_next
        xor a
arp_next:
        ld (arp_index), a
        ld a, (arp_att)
        ld b, a
        srl a
        cp 15
        jr c, arp_volume
        ld a, 15
arp_volume:
        or 0x90
        ld (psg), a
        ld a, b
        cp 30
        jr nc, hat_frame
        inc a
        ld (arp_att), a
hat_frame:
        ld a, (hat_att)
        ld b, a
        srl a
        srl a
        cp 15
        jr c, hat_volume
        ld a, 15
hat_volume:
        or 0xF0
        ld (psg), a
        ld a, (hat_rise)
        add a, b
        cp 60
        jr c, hat_keep
        ld a, 60
hat_keep:
        ld (hat_att), a
        ret

; The sound effect on PSG channel 2: its period slides, its level falls.
sfx_frame:
        ld a, (sfx_att)
        cp 60
        ret nc
        ld b, a
        srl a
        srl a
        or 0xD0                 ; channel 2's attenuation
        ld (psg), a
        ld hl, (sfx_period)
        ld a, l
        and 0x0F
        or 0xC0                 ; channel 2's latch with the low four bits
        ld (psg), a
        ld a, l                 ; then the upper six
        rrca
        rrca
        rrca
        rrca
        and 0x0F
        ld c, a
        ld a, h
        rlca
        rlca
        rlca
        rlca
        and 0x30
        or c
        ld (psg), a
        ld de, (sfx_sweep)
        add hl, de
        ld (sfx_period), hl
        ld a, (sfx_rise)
        add a, b
        cp 60
        jr c, sfx_keep
        ld a, 0xDF              ; over: channel 2 silent
        ld (psg), a
        ld a, 60
sfx_keep:
        ld (sfx_att), a
        ret

; Sound effects: period, its change a frame (word each), starting
; attenuation x 4, its rise a frame x 4.
sfx_table:
        defw 400, -24           ; A: a rising whoosh, 280 Hz to 1 kHz
        defb 24, 3
        defw 180, -6            ; B: a bright ping, rising a little
        defb 8, 4
        defw 120, 18            ; C: a falling chirp, 930 Hz to 350 Hz
        defb 16, 4

; FM register B = C, in either half, once the chip is no longer busy.
fm_write_1:
        call fm_wait
        ld a, b
        ld (fm1_addr), a
        ld a, c
        ld (fm1_data), a
        ret
fm_write_2:
        call fm_wait
        ld a, b
        ld (fm2_addr), a
        ld a, c
        ld (fm2_data), a
        ret
fm_wait:
        ld a, (fm1_addr)
        rlca
        jr c, fm_wait
        ret

silence:
        defb 0
        include "demo_sound.inc"
program_end:
        ; The program and its data must leave the variables and stack alone.
        defs 0x1F80 - program_end
