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

        /* DOS 3.0 and later let a critical-error handler fail the call. */
        movb    $0x30, %ah
        int     $0x21
        cmpb    $3, %al
        jb      .Lold_dos
        movb    $1, dos_can_fail
.Lold_dos:

        /* Handlers for critical errors and Ctrl-C for the time of the run;
         * DOS puts the old ones back from the PSP when the program ends. */
        movw    $0x2524, %ax
        movw    $cmd2scr_critical_error, %dx
        int     $0x21
        movw    $0x2523, %ax
        movw    $cmd2scr_break, %dx
        int     $0x21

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
#ifdef CMD2SCR_FAULT_FILTER
        /* The test build puts its fault filter in front of INT 21h; it
         * takes its orders from the start of the tail and gives the rest. */
        calll   fault_filter_start
        movl    %eax, (%esp)
#endif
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

/* INT 24h, a critical error (a disk not ready or write-protected, a bad
 * sector): DOS would ask "Abort, Retry, Fail?" on the screen. This handler
 * never asks. It fails the call (AL = 3) where DOS allows that (AH bit 3,
 * DOS 3.0 and later); elsewhere it can only answer Ignore (AL = 0), after
 * which DOS reports the call as done, so it marks the call for the host to
 * count as failed. It keeps every register but AL, as DOS requires. */
        .text
        .globl  cmd2scr_critical_error
cmd2scr_critical_error:
        cmpb    $0, %cs:dos_can_fail
        je      .Lignore
        testb   $0x08, %ah
        jz      .Lignore
        movb    $3, %al
        iret
.Lignore:
        movb    $1, %cs:cmd2scr_critical_ignored
        movb    $0, %al
        iret

/* INT 23h, Ctrl-C or Ctrl-Break: DOS's own handler would end the program
 * with errorlevel 0, which a batch file takes for success. This one notes
 * the break and returns with IRET, so DOS goes on with the call it was in;
 * the host fails every later file call, and the run stops as on any
 * failure. */
        .globl  cmd2scr_break
cmd2scr_break:
        movb    $1, %cs:cmd2scr_break_requested
        iret

        .section .bss.dos_flags, "aw", @nobits
        .globl  cmd2scr_critical_ignored, cmd2scr_break_requested
cmd2scr_critical_ignored:
        .byte   0
cmd2scr_break_requested:
        .byte   0
dos_can_fail:
        .byte   0

        .section .note.GNU-stack, "", @progbits
