// SSE2 scan kernels (scan_kernels.h): they speed up reading, copying and
// the "-ATO" filter by testing 16 bytes at once (32 for the filter), each
// comparison giving one bit per byte. Every x86-64 has SSE2; the x86-64
// builds (Linux, 64-bit Windows) use them, with the 8-byte word kernels
// for the bytes behind the last whole block and for writing. 32-bit Windows
// and DOS do not (scan_words.h, scan_bytes.h). bench/instruction_budget
// holds their speed (CI fails when a count grows).
#ifndef CMD2SCR_DOSTEXT_SCAN_SSE2_H_
#define CMD2SCR_DOSTEXT_SCAN_SSE2_H_

#if !defined(__SSE2__)
#error "scan_sse2.h needs a target with SSE2"
#endif

#include <emmintrin.h>

#include "dostext/scan_words.h"

struct Sse2Scan {
  typedef WordScan<unsigned long long> Words;
  static constexpr int kBlockBytes = 16;
  static constexpr int kPlainTextReadAhead = kBlockBytes - 1;

  // The 16 bytes at `from`, which need not be aligned.
  static __m128i load_block(const char* from) {
    return _mm_loadu_si128((const __m128i*)from);
  }

  // The bytes of `block` that are `byte`, as 0xFF.
  static __m128i equal_to(__m128i block, char byte) {
    return _mm_cmpeq_epi8(block, _mm_set1_epi8(byte));
  }

  // One bit per byte of `bytes`: bit k for byte k.
  static unsigned bits_of(__m128i bytes) {
    return (unsigned)_mm_movemask_epi8(bytes);
  }

  // A block with a byte that needs care in reading is stored whole too,
  // and only its bytes before that one count.
  static int copy_plain_text(char* to, const char* from, int count) {
    int i = 0;
    for (; count - i >= kBlockBytes; i += kBlockBytes) {
      __m128i block = load_block(from + i);
      _mm_storeu_si128((__m128i*)(to + i), block);
      unsigned special = bits_of(_mm_or_si128(
          _mm_or_si128(equal_to(block, '\r'), equal_to(block, '\n')),
          equal_to(block, kEndOfFileMark)));
      if (special != 0)
        return i + __builtin_ctz(special);
    }
    return i + Words::copy_plain_text(to + i, from + i, count - i);
  }

  // The bytes of `block` that need care in reading, one bit each.
  static unsigned reading_bits(__m128i block) {
    return bits_of(
        _mm_or_si128(_mm_or_si128(equal_to(block, '\r'), equal_to(block, '\n')),
                     equal_to(block, kEndOfFileMark)));
  }

  // Whole blocks, the last one reaching behind the count.
  static int count_plain_text(const char* from, int count) {
    for (int i = 0; i < count; i += kBlockBytes) {
      unsigned special = reading_bits(load_block(from + i));
      if (special != 0) {
        int at = i + __builtin_ctz(special);
        return at < count ? at : count;
      }
    }
    return count;
  }

  static char* expand_line_feeds(char* to, const char* from, int length) {
    return Words::expand_line_feeds(to, from, length);
  }

  // The bytes of `block` where a copy stops: a 0x1A, or a line feed
  // whose byte before, the same place in `before` (the 16 bytes one
  // earlier), is no CR.
  static __m128i copy_stops(__m128i block, __m128i before) {
    return _mm_or_si128(
        _mm_andnot_si128(equal_to(before, '\r'), equal_to(block, '\n')),
        equal_to(block, kEndOfFileMark));
  }

  // A line feed is lone unless the byte before it is a CR. For the first
  // block that byte may lie before the range (`cr_before` tells), so its
  // CR bits are shifted up; behind it the 16 bytes one earlier are loaded
  // too, which tests 32 bytes for both at once. Each block is stored as
  // it is tested.
  static const char* copy_to_copy_stop(char* to, const char* from,
                                       const char* end, bool cr_before) {
    const char* at = from;
    if (end - at >= kBlockBytes) {
      __m128i block = load_block(at);
      _mm_storeu_si128((__m128i*)to, block);
      unsigned cr = bits_of(equal_to(block, '\r'));
      unsigned lf = bits_of(equal_to(block, '\n'));
      unsigned eof = bits_of(equal_to(block, kEndOfFileMark));
      unsigned stops = (lf & ~((cr << 1) | (cr_before ? 1u : 0u))) | eof;
      if (stops != 0)
        return at + __builtin_ctz(stops);
      at += kBlockBytes;
      for (; end - at >= 2 * kBlockBytes; at += 2 * kBlockBytes) {
        __m128i low = load_block(at);
        __m128i high = load_block(at + kBlockBytes);
        _mm_storeu_si128((__m128i*)(to + (at - from)), low);
        _mm_storeu_si128((__m128i*)(to + (at - from) + kBlockBytes), high);
        __m128i low_stops = copy_stops(low, load_block(at - 1));
        __m128i high_stops = copy_stops(high, load_block(at + kBlockBytes - 1));
        if (bits_of(_mm_or_si128(low_stops, high_stops)) != 0)
          return at + __builtin_ctz(bits_of(low_stops) | bits_of(high_stops)
                                                             << kBlockBytes);
      }
      cr_before = at[-1] == '\r';
    }
    return Words::copy_to_copy_stop(to + (at - from), at, end, cr_before);
  }

  static const char* find_byte(const char* from, const char* end, char byte) {
    return Words::find_byte(from, end, byte);
  }

  // Four blocks cover most lines; the C library's search takes the rest.
  static const char* find_byte_near(const char* from, const char* end,
                                    char byte) {
    for (int block = 0; block < 4 && end - from >= kBlockBytes;
         ++block, from += kBlockBytes) {
      unsigned found = bits_of(equal_to(load_block(from), byte));
      if (found != 0)
        return from + __builtin_ctz(found);
    }
    return find_byte(from, end, byte);
  }

  // The lines that get here are mostly short: 16 bytes at a time, tested
  // for both bytes at once, cost less than a call to search for each.
  static const char* find_line_end(const char* from, const char* end) {
    for (; end - from >= kBlockBytes; from += kBlockBytes) {
      __m128i block = load_block(from);
      unsigned ends =
          bits_of(_mm_or_si128(equal_to(block, '\n'), equal_to(block, '\r')));
      if (ends != 0)
        return from + __builtin_ctz(ends);
    }
    return ByteScan::find_line_end(from, end);
  }

  // The 16 bytes at `at` as a block in which the bytes that need the
  // filter's line loop are zero and no other is: "#", zero, and a line
  // feed whose byte before (at `at` - 1, which must be readable) is not a
  // CR. A byte is zero in the block when it is zero, when its XOR with
  // "#" is, or when it is a line feed (its XOR with LF is zero) and no CR
  // stands before it (the CR test's 0xFF is not OR'ed in), and the
  // minimum of the three tells all at once: so several blocks are tested
  // together by their minimum, with one comparison for all.
  static __m128i look_block(const char* at) {
    __m128i bytes = load_block(at);
    __m128i before = load_block(at - 1);
    __m128i not_lone_lf = _mm_or_si128(
        _mm_xor_si128(bytes, _mm_set1_epi8('\n')), equal_to(before, '\r'));
    return _mm_min_epu8(
        _mm_min_epu8(_mm_xor_si128(bytes, _mm_set1_epi8('#')), bytes),
        not_lone_lf);
  }

  // One bit for each zero byte of `block`.
  static unsigned zero_bits(__m128i block) {
    return bits_of(_mm_cmpeq_epi8(block, _mm_setzero_si128()));
  }

  // The start of the line that holds `at` (a byte before the range's
  // end), searched back no further than `line`, a line's start: behind an
  // LF or behind a lone CR. Stopping at a lone CR keeps text saved with
  // CR-only line ends from being searched again for each of its lines.
  // Most bytes are above CR, and one test passes them.
  static const char* start_of_line(const char* line, const char* at) {
    for (;; --at) {
      while (at > line && (unsigned char)at[-1] > '\r')
        --at;
      if (at == line || at[-1] == '\n' || (at[-1] == '\r' && *at != '\n'))
        return at;
    }
  }

  // One bit for each of the 32 bytes at `at` that is `byte`.
  static unsigned byte_bits(const char* at, char byte) {
    return bits_of(equal_to(load_block(at), byte)) |
           bits_of(equal_to(load_block(at + 16), byte)) << 16;
  }

  // The start of the line that holds byte `index` of the 32 at `at`, as
  // start_of_line gives it. Most lines start inside the same 32 bytes,
  // where their start is found without a byte loop. Kept out of line:
  // inlined, its tests would crowd the registers of the loop that calls
  // it.
  __attribute__((noinline)) static const char* start_of_marked_line(
      const char* line, const char* at, int index) {
    // The last LF or CR before `index`. A CR that an LF follows ends no
    // line, but that LF stands before `index` too (the byte found is never
    // the LF of a CR LF), so the last of them is a line's end either way.
    unsigned ends =
        (byte_bits(at, '\n') | byte_bits(at, '\r')) & ((1u << index) - 1);
    if (ends != 0)
      return at + 32 - __builtin_clz(ends);
    return start_of_line(line, at);
  }

  // The start of the line that holds the byte that needs a look, byte
  // `index` of the 32 at `at`, which goes to `*look`.
  static const char* found_look(const char* line, const char* at, int index,
                                const char** look) {
    *look = at + index;
    return start_of_marked_line(line, at, index);
  }

  // Most lines hold none of the bytes that need a look, and 32 bytes at a
  // time are tested for all of them at once: this is why the filter is
  // fast on a host with vector instructions. A lone CR needs no test
  // here: it ends a line, but the lines on both sides of it hold no "#",
  // so both are kept and their bytes stay as they are. Gives the start of
  // the first line with a byte that needs a look, or of the one that runs
  // into the last 32 bytes before `end`. The byte found is the first one
  // of its line that needs a look: the filter goes on from there.
  static const char* skip_plain_lines(const char* line, const char* end,
                                      const char** look) {
    *look = line;
    if (line == end || *line == '#' || *line == 0 || *line == '\n')
      return line;
    // From the second byte on, the byte before is always there to load.
    // 64 bytes a round while they last, which halves the loop's own work.
    const char* at = line + 1;
    for (; end - at >= 64; at += 64) {
      __m128i first = look_block(at);
      __m128i second = look_block(at + 16);
      __m128i third = look_block(at + 32);
      __m128i fourth = look_block(at + 48);
      if (zero_bits(_mm_min_epu8(_mm_min_epu8(first, second),
                                 _mm_min_epu8(third, fourth))) == 0)
        continue;
      unsigned low = zero_bits(first) | zero_bits(second) << 16;
      if (low != 0)
        return found_look(line, at, __builtin_ctz(low), look);
      unsigned high = zero_bits(third) | zero_bits(fourth) << 16;
      return found_look(line, at + 32, __builtin_ctz(high), look);
    }
    for (; end - at >= 32; at += 32) {
      __m128i low = look_block(at);
      __m128i high = look_block(at + 16);
      unsigned marks = zero_bits(low) | zero_bits(high) << 16;
      if (marks == 0)
        continue;
      return found_look(line, at, __builtin_ctz(marks), look);
    }
    // The byte at `at` may be `end`, which must not be read.
    *look = start_of_line(line, at - 1);
    return *look;
  }
};

#endif  // CMD2SCR_DOSTEXT_SCAN_SSE2_H_
