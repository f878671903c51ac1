# The Ctrl-Break interrupt (1Bh), raised by the BIOS keyboard handler when Ctrl-Break is pressed.
# It only sets the console's flag and returns, so the run goes on and DOS never learns of the
# break. dos.cpp installs it and puts the previous handler back at the end.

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
