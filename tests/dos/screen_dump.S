/* SCREEN.COM, for the tests only: writes the text screen as the video
 * memory holds it (80 x 25 characters, each with its attribute byte, from
 * B800:0000) to SCREEN.BIN in the current directory, so that a test can
 * see what a program showed on the console and where each line began.
 * Ends with errorlevel 1 when the file cannot be written. */
        .code16
        .section .text
        .globl  _start
_start:
        movb    $0x3C, %ah              /* create SCREEN.BIN */
        xorw    %cx, %cx
        movw    $name, %dx
        int     $0x21
        jc      failed
        movw    %ax, %bx
        pushw   %ds                     /* write 4000 bytes from B800:0000 */
        movw    $0xB800, %ax
        movw    %ax, %ds
        xorw    %dx, %dx
        movw    $4000, %cx
        movb    $0x40, %ah
        int     $0x21
        popw    %ds
        jc      failed
        cmpw    $4000, %ax
        jne     failed
        movb    $0x3E, %ah              /* close */
        int     $0x21
        jc      failed
        movw    $0x4C00, %ax
        int     $0x21
failed:
        movw    $0x4C01, %ax
        int     $0x21

name:   .asciz  "SCREEN.BIN"

        .section .note.GNU-stack, "", @progbits
