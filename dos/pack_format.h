/* The layout that the packer (pack_com.cpp) and the unpacker (unpack.S)
 * share, in one place: both include this file, the unpacker through the C
 * preprocessor, so it holds nothing but macros.
 *
 * DOS loads a .COM file at PACK_LOAD_OFFSET of its segment, the PSP below
 * it; the program's image is linked to run there (com.ld, unpack.ld). */
#ifndef CMD2SCR_DOS_PACK_FORMAT_H
#define CMD2SCR_DOS_PACK_FORMAT_H

#define PACK_LOAD_OFFSET 0x100

/* The unpacker's header (target, moved length, image end: three words)
 * stands behind its first instruction, a near jump of three bytes. */
#define PACK_HEADER_OFFSET 3

/* Room for the stack that the unpacker keeps above its moved copy while it
 * unpacks. */
#define PACK_STACK_ROOM 0x200

/* A match copies 3 to 18 bytes from 1 to 4096 bytes back: its word holds
 * the distance minus 1 in its low 12 bits, the length minus
 * PACK_MIN_MATCH in its high 4. */
#define PACK_MIN_MATCH 3
#define PACK_DISTANCE_MASK 0x0FFF

#endif
