/* The unpacker in front of a packed .COM program (pack_com.cpp). The file
 * holds this code, a header, and the program's image packed with LZSS.
 * DOS loads it all at PACK_LOAD_OFFSET (0x100); the code moves itself and
 * the packed image up behind the place that the unpacked image will take,
 * unpacks the image to PACK_LOAD_OFFSET and jumps there, so that the
 * program starts as though DOS had loaded it unpacked: CS = DS = ES = SS,
 * the PSP and the command tail untouched, SP where DOS put it.
 *
 * Packed format: a flag byte, then for each of its 8 bits from the lowest
 * up either one byte as it stands (bit 1) or a little-endian word (bit 0):
 * its low 12 bits the distance back minus 1, its high 4 bits the length
 * minus 3, of bytes copied from the output written so far. */
#include "pack_format.h"

        .code16
        .section .text
        .globl  _start
_start:
        /* A near jump of three bytes, so that the header stands behind it. */
        .byte   0xE9
        .word   .Lstart - (_start + PACK_HEADER_OFFSET)

/* Filled in by pack_com: where the code and the packed image move to, how
 * many bytes of the file move, and where the unpacked image ends. */
        .globl  unpack_header
unpack_header:
target:         .word   0
moved_length:   .word   0
image_end:      .word   0
        .if     unpack_header - _start != PACK_HEADER_OFFSET
        .error  "the header must stand where pack_com fills it in"
        .endif

.Lstart:
        cld
        /* The moved copy and a little stack above it must fit below SP:
         * DOS gives less than 64 KiB when it has no more. */
        movw    target, %di
        movw    moved_length, %cx
        movw    %di, %ax
        addw    %cx, %ax
        jc      .Lno_memory
        addw    $PACK_STACK_ROOM, %ax
        jc      .Lno_memory
        cmpw    %sp, %ax
        ja      .Lno_memory

        /* Copy the file from the top down: the target lies above it. */
        movw    $PACK_LOAD_OFFSET, %si
        addw    %cx, %si
        decw    %si
        addw    %cx, %di
        decw    %di
        std
        rep movsb
        cld
        movw    target, %ax
        addw    $(.Lmoved - _start), %ax
        jmp     *%ax

        /* From here on the code runs in the copy; the image is written
         * from the load offset up to image_end, below it. */
.Lmoved:
        movw    target, %si
        addw    $(.Lpacked - _start), %si
        movw    $PACK_LOAD_OFFSET, %di
        movw    image_end, %bx
.Lflags:
        lodsb
        movb    %al, %dl
        movb    $8, %dh
.Lbit:
        cmpw    %bx, %di
        jae     .Ldone
        shrb    $1, %dl
        jnc     .Lmatch
        movsb
        jmp     .Lnext
.Lmatch:
        lodsw
        movw    %ax, %cx
        shrw    $12, %cx
        addw    $PACK_MIN_MATCH, %cx
        andw    $PACK_DISTANCE_MASK, %ax
        incw    %ax
        pushw   %si
        movw    %di, %si
        subw    %ax, %si
        rep movsb               /* byte by byte, so a copy may overlap */
        popw    %si
.Lnext:
        decb    %dh
        jnz     .Lbit
        jmp     .Lflags
.Ldone:
        movw    $PACK_LOAD_OFFSET, %ax
        jmp     *%ax

.Lno_memory:
        movw    $.Lno_memory_text, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4C01, %ax
        int     $0x21

.Lno_memory_text:
        .ascii  "not enough memory$"

/* The packed image follows. */
.Lpacked:

        .section .note.GNU-stack, "", @progbits
