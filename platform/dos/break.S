# The break handler, installed as two interrupts for the run: the Ctrl-Break interrupt (1Bh),
# raised by the BIOS keyboard handler when Ctrl-Break is pressed, and DOS's Ctrl-C exit (23h),
# which DOS calls when its own check finds the Ctrl-C that the BIOS queued for the same key (on a
# console call, or on any call with BREAK=ON). Either way it only sets the console's flag and
# returns with every register kept, so the run goes on and, for 23h, DOS goes on with its call.
# dos.cpp installs it and puts the previous handlers back at the end.

        .code16
        .text
        .globl  BreakInterrupt
BreakInterrupt:
        pushw   %ds
        pushw   %bx
        movw    %cs:isr_data_segment, %ds
        movw    g_break_flag, %bx
        movb    $1, (%bx)
        popw    %bx
        popw    %ds
        iretw

        .section .note.GNU-stack, "", @progbits
