# The entry of every DOS program built here (an MZ .EXE laid out by program.ld). DOS starts it
# with DS = ES = the program segment prefix and SS:SP at the top of the data segment's stack.
# It checks for a 386, gives DOS back the memory the program does not need, points DS and ES at
# the data segment, zero-fills the globals and calls DosStart(psp_segment). The data segment is
# also kept in the code segment, at isr_data_segment, for the program's interrupt handlers, which
# run with whatever DS they interrupted.

        .code16
        .section .text.start, "ax"
        .globl  _start
_start:
        # Only 8086 instructions until the processor is known: the compiled code uses 32-bit
        # registers. FLAGS bits 12..15 always read 1 on an 8086 and 0 on a 286 in real mode.
        pushfw
        popw    %ax
        movw    %ax, %cx
        andw    $0x0FFF, %ax
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        andw    $0xF000, %ax
        cmpw    $0xF000, %ax
        je      .Lnot_386
        movw    %cx, %ax
        orw     $0xF000, %ax
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        pushw   %cx
        popfw
        testw   $0xF000, %ax
        jz      .Lnot_386

        # The block DOS gave the program holds every free paragraph; keep what the image, the
        # data and the stack take, so that the heap requests can have the rest. ES = the PSP.
        movw    $__program_paragraphs, %bx
        movb    $0x4A, %ah
        int     $0x21

        movw    %ds, %bx
        movw    %ss, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ax, %cs:isr_data_segment
        cld
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb

        # The compiled code addresses its stack through ESP and EBP: their upper halves are 0.
        movzwl  %sp, %esp
        xorl    %ebp, %ebp
        movzwl  %bx, %ebx
        pushl   %ebx
        calll   DosStart
.Lhalt:
        hlt
        jmp     .Lhalt

.Lnot_386:
        pushw   %cs
        popw    %ds
        movw    $.Lneed_386, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4C01, %ax
        int     $0x21

.Lneed_386:
        .ascii  "This program needs a 386 or later.\r\n$"

        .globl  isr_data_segment
isr_data_segment:
        .word   0

        .section .note.GNU-stack, "", @progbits
