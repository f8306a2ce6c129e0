/* Startup of the .COM program. DOS loads the file at offset 0x100 of one
 * segment (CS = DS = ES = SS, the PSP below 0x100) and jumps to its first
 * byte. The C++ code is compiled for 32-bit operands in 16-bit mode: it
 * expects a clear direction flag, addresses the stack through ESP, takes its
 * arguments as 32-bit stack words and returns with a 32-bit near return. */
        .code16
        .section .startup, "ax"
        .globl _start
_start:
        cld
        movzwl  %sp, %esp               /* the upper half is undefined */

        /* DOS shrinks the stack below 0xFFFE when it has less than 64 KiB
         * to give; refuse to run rather than let the stack meet the data. */
        movw    %sp, %ax
        subw    $__bss_end, %ax
        jb      .Lno_memory
        cmpw    $__stack_minimum, %ax
        jb      .Lno_memory

        /* DOS does not clear memory behind the file: zero the .bss. */
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb

        /* Dynamic initialisers of statics, if the compiler made any. */
        movw    $__init_array_start, %si
.Linit:
        cmpw    $__init_array_end, %si
        jae     .Linit_done
        calll   *(%si)
        addw    $4, %si
        jmp     .Linit
.Linit_done:

        /* The command tail: its length at PSP 0x80, its text from 0x81,
         * ended by a CR. A zero where the CR stands bounds the text even
         * when the length byte and the CR disagree. */
        movzbw  0x80, %bx
        cmpw    $126, %bx
        jbe     .Ltail_bounded
        movw    $126, %bx
.Ltail_bounded:
        movb    $0, 0x81(%bx)
        pushl   $0x81
        calll   cmd2scr_dos_main
        addw    $4, %sp

        movb    $0x4C, %ah              /* end with AL as the errorlevel */
        int     $0x21

.Lno_memory:
        movw    $.Lno_memory_text, %dx
        movb    $0x09, %ah              /* print a '$'-terminated text */
        int     $0x21
        movw    $0x4C01, %ax
        int     $0x21

.Lno_memory_text:
        .ascii  "not enough memory$"

        .section .note.GNU-stack, "", @progbits
