/* Layout of CMD2SCR.COM: one 64 KiB segment shared by code, data, .bss and
 * the stack, which DOS starts at the top of the segment. The file holds
 * everything from offset 0x100 up to the end of the data; the .bss is not
 * stored in the file and is cleared by the startup code. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

/* The stack gets at least this much room above the .bss when DOS gives
 * the program the whole segment ... */
__stack_reserve = 0x1000;
/* ... and the program refuses to start with less than this (its deepest
 * call chain takes about 2 KiB, DOS and interrupt handlers a little more). */
__stack_minimum = 0x0C00;

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.startup))
    *(.text .text.*)
  }
  __text_end = .;
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
  }
  __file_end = .;
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    __bss_end = .;
  }
  /DISCARD/ : {
    *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr)
    *(.fini_array .fini_array.* .dtors)
  }
}

ASSERT(__bss_end <= 0x10000 - __stack_reserve,
       "CMD2SCR.COM: code + data + bss leave less than 4 KiB of stack in the 64 KiB segment")
