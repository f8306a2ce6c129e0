/* Layout of the unpacker: flat, at offset 0x100 of the program's segment,
 * where DOS loads a .COM file. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)
SECTIONS
{
  . = 0x100;
  .text : { *(.text) }
  /DISCARD/ : { *(.comment) *(.note .note.*) }
}
