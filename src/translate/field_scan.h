// The field scan: how the tokenizer finds, in a piece, the bytes it has to
// act on (those whose class in byte_classes.h is neither kPlain nor
// kLineFeed: a line feed inside a text is stored like an ordinary byte),
// so that the bytes between them are passed as whole runs. Each variant is a
// struct with the names and contract below, in a file of its own; the
// build picks one per target with the definition that picks the scan
// kernels (src/CMakeLists.txt):
//
//   CMD2SCR_SCAN_SSE2    Sse2FieldScan (field_scan_sse2.h): 32 bytes
//                        classed at once. x86-64 (Linux, 64-bit Windows).
//   otherwise            ByteFieldScan (field_scan_bytes.h): the table a
//                        byte at a time. DOS, 32-bit Windows, and hosts
//                        without SSE2.
//
// Both are built and tested natively against the table
// (tests/translate/field_scan_test.cpp), and bench/instruction_budget
// holds the speed of the SSE2 one (CI fails when a count grows).
//
// The contract. A Cursor walks the bytes [from, end) of a text:
//
//   static constexpr int kReadSlack
//     Bytes behind `end` that the scan may read (and never uses): the text
//     must be readable that far.
//
//   static void start(Cursor& cursor, const char* text, int from, int end)
//     Starts the walk at text[from].
//
//   static bool next(Cursor& cursor, int* at)
//     True with `*at` the position of the next byte, after the last one
//     given, that the tokenizer may have to act on; false when none is
//     left. Every such byte is given, in order; a variant may give others
//     too (the caller looks each one up), but never one twice.
#ifndef CMD2SCR_TRANSLATE_FIELD_SCAN_H_
#define CMD2SCR_TRANSLATE_FIELD_SCAN_H_

#if defined(CMD2SCR_SCAN_SSE2)
#include "translate/field_scan_sse2.h"
typedef Sse2FieldScan FieldScan;
#else
#include "translate/field_scan_bytes.h"
typedef ByteFieldScan FieldScan;
#endif

#endif  // CMD2SCR_TRANSLATE_FIELD_SCAN_H_
