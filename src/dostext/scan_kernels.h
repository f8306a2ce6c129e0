// The scan kernels: the loops that look at every byte of a file's text as
// it is read, written, copied or filtered. Each variant is a struct of
// static functions with the names and contracts below, in a file of its
// own; the build picks one per target with one definition:
//
//   CMD2SCR_SCAN_BYTES    ByteScan (scan_bytes.h): the rules of dos_text.h
//                         a byte at a time. The DOS build, for its size.
//   CMD2SCR_SCAN_WORDS=N  WordScan (scan_words.h) with N-byte words (4 or
//                         8): 32-bit Windows (4), the web page's
//                         WebAssembly modules (8) and hosts without SSE2.
//   CMD2SCR_SCAN_SSE2     Sse2Scan (scan_sse2.h): 16 and 32 bytes at a
//                         time. x86-64 (Linux, 64-bit Windows).
//
// Every variant is built and tested natively against the plain rules
// (tests/dostext/scan_kernels_test.cpp), whichever one the build uses.
//
// The contracts. Ranges are [from, end); no function reads outside the
// range it is given, except count_plain_text and skip_plain_lines as said
// there.
//
//   int copy_plain_text(char* to, const char* from, int count)
//     The number of bytes before the first one of the `count` at `from`
//     that needs care in reading (CR, LF, 0x1A), `count` when none does.
//     Copies them to `to`; it may also store into to[result, count).
//
//   int count_plain_text(const char* from, int count)
//     The number of bytes before the first one of the `count` at `from`
//     that needs care in reading (CR, LF, 0x1A), `count` when none does:
//     copy_plain_text without the copy, for a reader that leaves the
//     bytes where they are (take_piece). It may read up to
//     kPlainTextReadAhead bytes behind the count (a constant of each
//     variant), and never uses them: a piece mostly ends inside a block,
//     which is then tested whole.
//
//   char* expand_line_feeds(char* to, const char* from, int length)
//     Copies `length` bytes, each line feed as CR LF, to `to`, which has
//     room for 2 * length bytes, and gives the end of what it wrote.
//
//   const char* copy_to_copy_stop(char* to, const char* from,
//                                 const char* end, bool cr_before)
//     The first byte where a copy as DOS text stops (stops_text_copy): a
//     0x1A, or a line feed whose byte before is no CR; `cr_before` tells
//     whether the byte before `from` is one. Gives `end` when none.
//     Copies the bytes before it to `to` in the same pass; it may also
//     store up to to[end - from].
//
//   const char* find_byte(const char* from, const char* end, char byte)
//     The first `byte`, or `end`.
//
//   const char* find_byte_near(const char* from, const char* end, char byte)
//     find_byte, for a byte that mostly stands within a line of `from`
//     (the "-ATO" filter's "#" in a line that skip_plain_lines stopped
//     at): the SSE2 variant tests the first blocks itself before it calls
//     the C library's search, whose start costs more than a short line.
//
//   const char* find_line_end(const char* from, const char* end)
//     The first LF or CR (ends_line_text), or `end`.
//
//   const char* skip_plain_lines(const char* line, const char* end,
//                                const char** look)
//     For the "-ATO" filter: `line` is the start of a line in [line, end)
//     (the bytes from it to `end` readable). Gives the start of a later
//     line, or `line`, such that every line before it is whole (its line
//     end lies before `end`, a CR of it with the byte behind) and holds no
//     "#", no zero byte and no line feed without a CR before it: lines
//     that are kept byte for byte. Sets `*look` to a place in the line it
//     gives, at or after its start, such that the bytes before it there
//     hold none of these, nor a CR: the first "#" or zero byte of the line
//     is at `*look` or later, and so is its line end. The plain variants
//     give `line` and set `*look` to it.
#ifndef CMD2SCR_DOSTEXT_SCAN_KERNELS_H_
#define CMD2SCR_DOSTEXT_SCAN_KERNELS_H_

#if defined(CMD2SCR_SCAN_BYTES)
#include "dostext/scan_bytes.h"
typedef ByteScan Scan;
#elif defined(CMD2SCR_SCAN_WORDS)
#include "dostext/scan_words.h"
#if CMD2SCR_SCAN_WORDS == 4
typedef WordScan<unsigned int> Scan;
#elif CMD2SCR_SCAN_WORDS == 8
typedef WordScan<unsigned long long> Scan;
#else
#error "CMD2SCR_SCAN_WORDS must be 4 or 8"
#endif
#elif defined(CMD2SCR_SCAN_SSE2)
#include "dostext/scan_sse2.h"
typedef Sse2Scan Scan;
#else
#error "no scan kernel chosen (CMD2SCR_SCAN_BYTES, _WORDS=N or _SSE2)"
#endif

#endif  // CMD2SCR_DOSTEXT_SCAN_KERNELS_H_
