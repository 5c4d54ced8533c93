| The benchmark's 68000 program: a game-like main loop over work RAM (object
| updates with several addressing modes, arithmetic, tests and branches), a
| block copy and table lookups from ROM, a checksum loop, subroutine calls and
| a level-6 interrupt handler. Assemble with make_program.sh.
        .equ    OBJECTS, 0xFF0000       | 64 objects of 16 bytes
        .equ    FRAME, 0xFF0800
        .equ    VBLANK, 0xFF0804
        .equ    BUFFER, 0xFF1000
        .equ    SCRATCH, 0xFF2000

        .text
vectors:
        .long   0x00FFFE00              | initial supervisor stack pointer
        .long   reset                   | initial PC
        .rept   28
        .long   ignore
        .endr
        .long   vblank                  | vector 30: level-6 autovector
        .rept   33
        .long   ignore
        .endr

ignore: rte

vblank: addq.l  #1,(VBLANK).l
        rte

reset:  move.w  #0x2000,%sr
        lea     (OBJECTS).l,%a0
        moveq   #63,%d7
        moveq   #0,%d0
init:   move.w  %d0,(%a0)+
        move.w  %d0,(%a0)+
        move.w  #3,(%a0)+
        move.w  #-2,(%a0)+
        move.b  %d0,(%a0)+
        clr.b   (%a0)+
        clr.l   (%a0)+
        clr.w   (%a0)+
        addq.w  #5,%d0
        dbf     %d7,init

main:   bsr.w   update_objects
        bsr.w   copy_block
        jsr     math_stuff
        bsr.w   checksum
        addq.w  #1,(FRAME).l
        bra.s   main

update_objects:
        movem.l %d2-%d4/%a2,-(%sp)
        lea     (OBJECTS).l,%a0
        moveq   #63,%d7
1:      move.w  (%a0),%d0
        add.w   4(%a0),%d0
        cmp.w   #320,%d0
        bls.s   2f
        neg.w   4(%a0)
        move.w  (%a0),%d0
2:      move.w  %d0,(%a0)
        move.w  2(%a0),%d1
        add.w   6(%a0),%d1
        cmp.w   #224,%d1
        bls.s   3f
        neg.w   6(%a0)
        move.w  2(%a0),%d1
3:      move.w  %d1,2(%a0)
        move.b  8(%a0),%d2
        btst    #0,%d2
        beq.s   4f
        move.w  %d0,%d3
        lsr.w   #3,%d3
        move.w  %d1,%d4
        lsr.w   #3,%d4
        mulu    #40,%d4
        add.w   %d3,%d4
        move.w  %d4,10(%a0)
4:      addq.b  #1,8(%a0)
        lea     16(%a0),%a0
        dbf     %d7,1b
        movem.l (%sp)+,%d2-%d4/%a2
        rts

copy_block:
        lea     table(%pc),%a0
        lea     (BUFFER).l,%a1
        moveq   #31,%d0
1:      move.l  (%a0)+,(%a1)+
        dbf     %d0,1b
        rts

math_stuff:
        move.w  (FRAME).l,%d0
        mulu    #3,%d0
        lsr.l   #2,%d0
        and.w   #0x3F,%d0
        add.w   %d0,%d0
        lea     table(%pc),%a1
        move.w  0(%a1,%d0.w),%d1
        ext.l   %d1
        asl.l   #4,%d1
        swap    %d1
        tst.w   %d1
        bpl.s   1f
        neg.w   %d1
1:      move.w  %d1,(SCRATCH).l
        rts

checksum:
        lea     (BUFFER).l,%a0
        moveq   #0,%d0
        moveq   #15,%d1
1:      add.l   (%a0)+,%d0
        eor.l   %d1,%d0
        rol.l   #1,%d0
        dbf     %d1,1b
        move.l  %d0,(SCRATCH+4).l
        rts

        .align  2
table:  .word   0, 25, 50, 74, 98, 121, 142, 162, 181, 198, 213, 226, 237, 245, 251, 255
        .word   256, 255, 251, 245, 237, 226, 213, 198, 181, 162, 142, 121, 98, 74, 50, 25
        .word   0, -25, -50, -74, -98, -121, -142, -162, -181, -198, -213, -226, -237, -245, -251, -255
        .word   -256, -255, -251, -245, -237, -226, -213, -198, -181, -162, -142, -121, -98, -74, -50, -25
