// Word-at-a-time scan kernels (scan_kernels.h): they speed up reading,
// writing and copying text by testing a machine word of bytes at once for
// CR, LF and 0x1A, and moving words that hold none of them whole. 32-bit
// Windows uses them with 4-byte words, hosts without SSE2 with 8-byte ones;
// the SSE2 kernels fall back on them for the bytes behind their last
// block. bench/instruction_budget holds the speed of the build that runs
// them on x86-64 (CI fails when a count grows); the tests run both word
// sizes natively.
#ifndef CMD2SCR_DOSTEXT_SCAN_WORDS_H_
#define CMD2SCR_DOSTEXT_SCAN_WORDS_H_

#include <stddef.h>

#include "dostext/scan_bytes.h"

// The lowest set bit, for each width a word can have.
inline int lowest_set_bit(unsigned int x) {
  return __builtin_ctz(x);
}
inline int lowest_set_bit(unsigned long x) {
  return __builtin_ctzl(x);
}
inline int lowest_set_bit(unsigned long long x) {
  return __builtin_ctzll(x);
}

// `Word` is an unsigned type of 4 or 8 bytes.
template <typename Word>
struct WordScan {
  static constexpr int kWordBytes = (int)sizeof(Word);
  static constexpr int kPlainTextReadAhead = 0;

  // The word of bytes at `from`, which need not be aligned.
  static Word load_word(const char* from) {
    Word word;
    __builtin_memcpy(&word, from, sizeof word);
    return word;
  }

  // Writes `word` as bytes at `to`, which need not be aligned.
  static void store_word(char* to, Word word) {
    __builtin_memcpy(to, &word, sizeof word);
  }

  // Nonzero when a byte of `word` is `byte`: 0x80 in each byte that is,
  // from the subtraction of 0x01 from every byte of the word XOR `byte`.
  // The lowest marked byte is the first such byte; marks above it may be
  // false, where the subtraction borrowed.
  static Word byte_marks(Word word, unsigned char byte) {
    const Word low_bits = (Word)-1 / 0xFF;  // 0x01 in every byte
    const Word high_bits = low_bits * 0x80;
    Word difference = word ^ (low_bits * byte);
    return (difference - low_bits) & ~difference & high_bits;
  }

  // Marks the bytes that need care in reading: CR, LF and 0x1A.
  static Word reading_marks(Word word) {
    return byte_marks(word, '\r') | byte_marks(word, '\n') |
           byte_marks(word, (unsigned char)kEndOfFileMark);
  }

  // How many bytes of a word with marks come before its first marked byte.
  // Where the first byte in memory is not the lowest in the word, it gives
  // 0 and leaves the search to the byte loop.
  static int first_marked_byte(Word marks) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return lowest_set_bit(marks) / 8;
#else
    (void)marks;
    return 0;
#endif
  }

  // Whole words while they lie inside the count; a word with a byte that
  // needs care is stored whole too, and only its bytes before that one
  // count.
  static int copy_plain_text(char* to, const char* from, int count) {
    int i = 0;
    for (; count - i >= kWordBytes; i += kWordBytes) {
      Word word = load_word(from + i);
      store_word(to + i, word);
      Word marks = reading_marks(word);
      if (marks != 0) {
        i += first_marked_byte(marks);
        break;
      }
    }
    return i + ByteScan::copy_plain_text(to + i, from + i, count - i);
  }

  static int count_plain_text(const char* from, int count) {
    int i = 0;
    for (; count - i >= kWordBytes; i += kWordBytes) {
      Word marks = reading_marks(load_word(from + i));
      if (marks != 0) {
        i += first_marked_byte(marks);
        break;
      }
    }
    return i + ByteScan::count_plain_text(from + i, count - i);
  }

  // Words without a line feed are moved whole.
  static char* expand_line_feeds(char* to, const char* from, int length) {
    int i = 0;
    for (; length - i >= kWordBytes; i += kWordBytes) {
      Word word = load_word(from + i);
      if (byte_marks(word, '\n') != 0) {
        to = put_crlf_line_ends(to, from + i, kWordBytes);
      } else {
        store_word(to, word);
        to += kWordBytes;
      }
    }
    int rest = length - i;
    if (rest > 0 && length >= kWordBytes) {
      // The last word of the text, overlapping what was copied: without a
      // line feed in it, its first bytes were copied unchanged to just
      // before `to`, so writing it whole there again is exact.
      Word last = load_word(from + length - kWordBytes);
      if (byte_marks(last, '\n') == 0) {
        store_word(to - (kWordBytes - rest), last);
        return to + rest;
      }
    }
    return put_crlf_line_ends(to, from + i, rest);
  }

  // Text the tool wrote itself has only CR LF pairs, so the scan goes a
  // word at a time and stops only briefly at each line feed: the lowest
  // mark is exact, and a line feed after a CR is passed over. Each word is
  // stored whole as it is tested; the stores of words that overlap hold
  // the same bytes.
  static const char* copy_to_copy_stop(char* to, const char* from,
                                       const char* end, bool cr_before) {
    const char* at = from;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    while (end - at >= kWordBytes) {
      Word word = load_word(at);
      store_word(to + (at - from), word);
      Word marks = byte_marks(word, '\n') |
                   byte_marks(word, (unsigned char)kEndOfFileMark);
      if (marks == 0) {
        at += kWordBytes;
        continue;
      }
      const char* mark = at + first_marked_byte(marks);
      bool after_cr = mark > from ? mark[-1] == '\r' : cr_before;
      if (*mark != '\n' || !after_cr)
        return mark;
      at = mark + 1;
    }
#endif
    if (at > from)
      cr_before = at[-1] == '\r';
    return ByteScan::copy_to_copy_stop(to + (at - from), at, end, cr_before);
  }

  // A hosted C library searches many bytes at a time; this is where the
  // "-ATO" filter spends most of its time on lines that are kept.
  static const char* find_byte(const char* from, const char* end, char byte) {
    const void* found = __builtin_memchr(from, byte, (size_t)(end - from));
    return found != 0 ? (const char*)found : end;
  }

  static const char* find_byte_near(const char* from, const char* end,
                                    char byte) {
    return find_byte(from, end, byte);
  }

  static const char* find_line_end(const char* from, const char* end) {
    return find_byte(from, find_byte(from, end, '\n'), '\r');
  }

  static const char* skip_plain_lines(const char* line, const char* end,
                                      const char** look) {
    return ByteScan::skip_plain_lines(line, end, look);
  }
};

#endif  // CMD2SCR_DOSTEXT_SCAN_WORDS_H_
