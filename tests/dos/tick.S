# BREAKRUN's timer tick (interrupt 1Ch, raised by the BIOS 18.2 times a second): at the first
# tick after the child program has taken over the Ctrl-Break vector 1Bh, it raises interrupt 1Bh
# once, as the BIOS keyboard handler does for Ctrl-Break; at the first tick after the child has
# taken over DOS's Ctrl-C exit 23h, it raises interrupt 23h once, as DOS does when its check
# finds the Ctrl-C keystroke that the BIOS queues for the same key. Then, and at every tick, it
# goes on to the previous tick handler.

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
        cmpb    $0, g_break_raised
        jne     .Lctrl_c
        movw    %es:4*0x1B, %ax
        cmpw    %ax, g_original_break_offset
        jne     .Lraise_break
        movw    %es:4*0x1B+2, %ax
        cmpw    %ax, g_original_break_segment
        je      .Lctrl_c
.Lraise_break:
        movb    $1, g_break_raised
        int     $0x1B
.Lctrl_c:
        cmpb    $0, g_ctrl_c_raised
        jne     .Lchain
        movw    %es:4*0x23, %ax
        cmpw    %ax, g_original_ctrl_c_offset
        jne     .Lraise_ctrl_c
        movw    %es:4*0x23+2, %ax
        cmpw    %ax, g_original_ctrl_c_segment
        je      .Lchain
.Lraise_ctrl_c:
        movb    $1, g_ctrl_c_raised
        int     $0x23
.Lchain:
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
