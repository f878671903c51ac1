# BREAKRUN's timer tick (interrupt 1Ch, raised by the BIOS 18.2 times a second): at the first
# tick after the child program has taken over the Ctrl-Break vector 1Bh, it raises interrupt 1Bh
# once, as the BIOS keyboard handler does for Ctrl-Break; at the first tick after the child has
# taken over DOS's Ctrl-C exit 23h, it raises interrupt 23h once, as DOS does when its check
# finds the Ctrl-C keystroke that the BIOS queues for the same key. Then, and at every tick, it
# goes on to the previous tick handler.

# RAISE_ONCE FLAG, VECTOR, OFFSET, SEGMENT: unless FLAG is set, raises interrupt VECTOR once its
# vector (read through ES = 0) differs from the one kept in OFFSET and SEGMENT, and sets FLAG.
        .macro  RAISE_ONCE flag, vector, offset, segment
        cmpb    $0, \flag
        jne     .Ldone\@
        movw    %es:4*\vector, %ax
        cmpw    %ax, \offset
        jne     .Lraise\@
        movw    %es:4*\vector+2, %ax
        cmpw    %ax, \segment
        je      .Ldone\@
.Lraise\@:
        movb    $1, \flag
        int     $\vector
.Ldone\@:
        .endm

        .code16
        .text
        .globl  TickInterrupt
TickInterrupt:
        pushw   %bp                     # three words: BP and the far address to go on to
        pushw   %bp
        pushw   %bp
        movw    %sp, %bp
        pushw   %ds
        pushw   %es
        pushw   %ax
        movw    %cs:isr_data_segment, %ds
        xorw    %ax, %ax
        movw    %ax, %es
        RAISE_ONCE g_break_raised, 0x1B, g_original_break_offset, g_original_break_segment
        RAISE_ONCE g_ctrl_c_raised, 0x23, g_original_ctrl_c_offset, g_original_ctrl_c_segment
        movw    g_previous_tick_offset, %ax
        movw    %ax, 2(%bp)
        movw    g_previous_tick_segment, %ax
        movw    %ax, 4(%bp)
        popw    %ax
        popw    %es
        popw    %ds
        popw    %bp
        lret

        .section .note.GNU-stack, "", @progbits
