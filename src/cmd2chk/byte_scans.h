// Scans that the checker makes over every byte of most lines: the run of
// bytes of a first piece that change nothing in "-ATO"'s reading, the
// length of a script line, the first of one byte in a line, and whether
// two scripts are the same. Each has a plain loop, which every build has
// and the small (DOS) build and 32-bit Windows use, and a fast variant for
// the x86-64 builds (Linux, 64-bit Windows): the run classed 16 bytes at a
// time with SSE2, the others by the C library's strlen, memchr and
// memcmp. The tests compare both variants natively on random bytes.
#ifndef CMD2SCR_CMD2CHK_BYTE_SCANS_H_
#define CMD2SCR_CMD2CHK_BYTE_SCANS_H_

#include "dostext/text.h"

#if defined(__SSE2__) && !defined(CMD2SCR_COMPACT)
#define CMD2CHK_FAST_SCANS 1
#include <emmintrin.h>
#endif

// True for the bytes that end a run of quiet bytes, blanks and tabs: a
// "#", a CR, the zero byte, and any byte from 0x80 on (which may open a
// double-byte character).
constexpr bool is_step_byte(char byte) {
  return byte == '#' || byte == '\r' || byte == 0 ||
         (unsigned char)byte >= 0x80;
}

// The first step byte of `text` from `from` up to `end`, or `end`. The
// fast variant reads as far as `readable` bytes from `text` (at least
// `end`), the plain loop no further than `end`.
inline int plain_step_byte(const char* text, int from, int end, int readable) {
  (void)readable;
  while (from < end && !is_step_byte(text[from]))
    ++from;
  return from;
}

// The length of the script line at `line`, its CR LF not counted: its
// bytes up to its CR LF or the script's end (a zero byte).
inline int plain_script_line_length(const char* line) {
  int length = 0;
  while (line[length] != 0 &&
         !(line[length] == '\r' && line[length + 1] == '\n'))
    ++length;
  return length;
}

// The first of `end` bytes at `bytes` that is `byte`, or `end`.
inline int plain_byte_at(const char* bytes, char byte, int end) {
  int at = 0;
  while (at < end && bytes[at] != byte)
    ++at;
  return at;
}

// True when the scripts `a` and `b` (each ended by a zero byte) are the
// same.
inline bool plain_scripts_equal(const char* a, const char* b) {
  return texts_equal(a, b);
}

#if defined(CMD2CHK_FAST_SCANS)
// plain_step_byte, 16 bytes at a time while 16 are readable, the bits of
// bytes from `end` on cleared: a byte from 0x80 on has its top bit set,
// which the mask takes as it stands.
inline int fast_step_byte(const char* text, int from, int end, int readable) {
  while (from < end && readable - from >= 16) {
    __m128i bytes = _mm_loadu_si128((const __m128i*)(text + from));
    __m128i marks =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('#')),
                                  _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))),
                     _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
    unsigned bits = (unsigned)_mm_movemask_epi8(_mm_or_si128(marks, bytes));
    if (end - from < 16)
      bits &= (1u << (end - from)) - 1;
    if (bits != 0)
      return from + __builtin_ctz(bits);
    from += 16;
  }
  return plain_step_byte(text, from < end ? from : end, end, readable);
}

// plain_script_line_length, from one CR to the next within the bytes
// before the script's end.
inline int fast_script_line_length(const char* line) {
  int length = (int)__builtin_strlen(line);
  int at = 0;
  for (;;) {
    const void* cr = __builtin_memchr(line + at, '\r', (unsigned)(length - at));
    if (cr == 0)
      return length;
    at = (int)((const char*)cr - line);
    if (line[at + 1] == '\n')
      return at;
    ++at;
  }
}

inline int fast_byte_at(const char* bytes, char byte, int end) {
  const void* found = __builtin_memchr(bytes, byte, (unsigned)end);
  return found != 0 ? (int)((const char*)found - bytes) : end;
}

inline bool fast_scripts_equal(const char* a, const char* b) {
  unsigned length = (unsigned)__builtin_strlen(a);
  return length == __builtin_strlen(b) && __builtin_memcmp(a, b, length) == 0;
}
#endif

inline int step_byte(const char* text, int from, int end, int readable) {
#if defined(CMD2CHK_FAST_SCANS)
  return fast_step_byte(text, from, end, readable);
#else
  return plain_step_byte(text, from, end, readable);
#endif
}

inline bool scripts_equal(const char* a, const char* b) {
#if defined(CMD2CHK_FAST_SCANS)
  return fast_scripts_equal(a, b);
#else
  return plain_scripts_equal(a, b);
#endif
}

#endif  // CMD2SCR_CMD2CHK_BYTE_SCANS_H_
