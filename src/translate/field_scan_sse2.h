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
  static constexpr int kReadSlack = 32;

  struct Cursor {
    const char* text;
    int base;  // the first of the 32 bytes that `bits` covers
    int end;
    unsigned bits;  // those of them not given yet that may not be
                    // ordinary
  };

  // One bit for each of the 16 bytes at `at` that the tokenizer may have
  // to act on: the zero byte, blank, "'", "(", ")", ",", "-", "/" and
  // ";". Three tests find them all: 0x27 to 0x2F as one range (which takes
  // "*", "+" and "." too), the bytes with no bit but 0x20 set (blank and
  // zero), and the semicolon. The few others among them cost the caller a
  // look-up.
  static unsigned block_bits(const char* at) {
    __m128i bytes = _mm_loadu_si128((const __m128i*)at);
    __m128i zero = _mm_setzero_si128();
    __m128i from_quote = _mm_sub_epi8(bytes, _mm_set1_epi8(0x27));
    __m128i in_range = _mm_cmpeq_epi8(
        _mm_subs_epu8(from_quote, _mm_set1_epi8(0x2F - 0x27)), zero);
    __m128i blank_or_zero =
        _mm_cmpeq_epi8(_mm_and_si128(bytes, _mm_set1_epi8((char)~0x20)), zero);
    __m128i semicolon = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(';'));
    return (unsigned)_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(in_range, blank_or_zero), semicolon));
  }

  // The bits of the 32 bytes at `base`, none from `end` on; the second
  // 16 only when the text reaches into them.
  static unsigned bits_from(const char* text, int base, int end) {
    const char* at = text + base;
    int left = end - base;
    unsigned bits = block_bits(at);
    if (left > 16)
      bits |= block_bits(at + 16) << 16;
    return left < 32 ? bits & ((1u << left) - 1) : bits;
  }

  static void start(Cursor& cursor, const char* text, int from, int end) {
    cursor.text = text;
    cursor.base = from;
    cursor.end = end;
    cursor.bits = from < end ? bits_from(text, from, end) : 0;
  }

  // The bits from the end on are never set, so a bit given is inside.
  static bool next(Cursor& cursor, int* at) {
    while (cursor.bits == 0) {
      cursor.base += 32;
      if (cursor.base >= cursor.end)
        return false;
      cursor.bits = bits_from(cursor.text, cursor.base, cursor.end);
    }
    *at = cursor.base + __builtin_ctz(cursor.bits);
    cursor.bits &= cursor.bits - 1;
    return true;
  }
};

#endif  // CMD2SCR_TRANSLATE_FIELD_SCAN_SSE2_H_
