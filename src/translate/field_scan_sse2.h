// SSE2 field scan (field_scan.h): the bytes of a piece are classed 32 at a
// time, into one bit each, and the tokenizer walks the set bits: its work
// runs once per separator instead of once per byte. Every x86-64 has
// SSE2; the x86-64 builds (Linux, 64-bit Windows) use it. 32-bit Windows
// and DOS do not (field_scan_bytes.h). bench/instruction_budget holds its
// speed (CI fails when a count grows).
#ifndef CMD2SCR_TRANSLATE_FIELD_SCAN_SSE2_H_
#define CMD2SCR_TRANSLATE_FIELD_SCAN_SSE2_H_

#if !defined(__SSE2__)
#error "field_scan_sse2.h needs a target with SSE2"
#endif

#include <emmintrin.h>

struct Sse2FieldScan {
  static const int kReadSlack = 32;

  struct Cursor {
    const char* text;
    int base;       // the first of the 32 bytes that `bits` covers
    int end;
    unsigned bits;  // those of them not given yet that may not be
                    // ordinary
  };

  // One bit for each of the 16 bytes at `at` that may not be ordinary.
  // The bytes to find are the zero byte, LF, blank, "'", "(", ")", ",",
  // "-", "/" and ";". Four tests find them all: 0x27 to 0x2F as one range
  // (which takes "*", "+" and "." too), the blank, the semicolon, and the
  // bytes with no bit but 0x02 and 0x08 set (zero and LF, with 0x02 and
  // 0x08). The few ordinary bytes among them cost the caller a look-up.
  static unsigned block_bits(const char* at) {
    __m128i bytes = _mm_loadu_si128((const __m128i*)at);
    __m128i zero = _mm_setzero_si128();
    __m128i from_quote = _mm_sub_epi8(bytes, _mm_set1_epi8(0x27));
    __m128i in_range = _mm_cmpeq_epi8(
        _mm_subs_epu8(from_quote, _mm_set1_epi8(0x2F - 0x27)), zero);
    __m128i blank = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '));
    __m128i semicolon = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(';'));
    __m128i zero_or_lf = _mm_cmpeq_epi8(
        _mm_and_si128(bytes, _mm_set1_epi8((char)0xF5)), zero);
    return (unsigned)_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(in_range, blank),
                     _mm_or_si128(semicolon, zero_or_lf)));
  }

  // The bits of the 32 bytes at `base`, none from `end` on.
  static unsigned bits_from(const char* text, int base, int end) {
    const char* at = text + base;
    unsigned bits = block_bits(at) | block_bits(at + 16) << 16;
    int left = end - base;
    return left < 32 ? bits & ((1u << left) - 1) : bits;
  }

  static void start(Cursor& cursor, const char* text, int from, int end) {
    cursor.text = text;
    cursor.base = from;
    cursor.end = end;
    cursor.bits = from < end ? bits_from(text, from, end) : 0;
  }

  static int next(Cursor& cursor) {
    while (cursor.bits == 0) {
      cursor.base += 32;
      if (cursor.base >= cursor.end)
        return cursor.end;
      cursor.bits = bits_from(cursor.text, cursor.base, cursor.end);
    }
    int at = cursor.base + __builtin_ctz(cursor.bits);
    cursor.bits &= cursor.bits - 1;
    return at;
  }
};

#endif  // CMD2SCR_TRANSLATE_FIELD_SCAN_SSE2_H_
