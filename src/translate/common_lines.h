// The conversion's fast path for the common lines: one pass over each
// line, in place of take_piece, tokenize_piece and translate_line (the
// plain rule, which stays and decides every other line). A common line
// is one short enough to lie whole in the bytes read (kWindow, its line
// end and the byte behind it included), of words of ordinary bytes
// (byte_classes.h: kPlain) with blanks between them, ending in CR LF or
// LF, whose command word is no end command. The line end and the blanks
// come from the same loads (16 bytes classed into two masks, SSE2), each
// script line is written as soon as its word is found, straight from the
// reading buffer into the work stream's room, and no record is filled.
// The scan of the reading buffer and the room of the work stream stay in
// registers across the lines. The window is classed 16 bytes at a time
// up to the line's end, so a short line pays for one or two blocks.
//
// Every other line goes the plain way, and so does each line that
// - holds any other byte: a separator, a mark, a parenthesis, a hyphen, a
//   tab, a CR that is no line end, a 0x1A, a zero byte, any byte below
//   0x20;
// - begins with a blank or a "#" (the leading fillers), or has fewer than
//   two characters;
// - has more than kMostWords words, or whose command word is an end
//   command;
// - does not lie whole in the bytes read, with the byte behind it (the
//   last line without a line end, a piece that crosses the end of the
//   buffer, a line longer than kWindow);
// - finds less room in the work stream than the plain rule's check for a
//   command of its words (script_lines.h: FastLines), so that every
//   write to the host falls where the plain rule puts it.
//
// Targets: the x86-64 builds (Linux, 64-bit Windows: CMD2SCR_COMMON_LINES,
// set below); DOS and 32-bit Windows take every line the plain way.
// tests/translate/common_lines_test.cpp holds it to the plain rule on
// random files at every seam of the reading buffer, and
// bench/instruction_budget holds its speed (CI fails when a count grows).
#ifndef CMD2SCR_TRANSLATE_COMMON_LINES_H_
#define CMD2SCR_TRANSLATE_COMMON_LINES_H_

#include "dostext/text_stream.h"
#include "translate/command_fields.h"
#include "translate/hot_inline.h"
#include "translate/script_lines.h"

#if defined(CMD2SCR_SCAN_SSE2) && defined(__x86_64__) && \
    !defined(CMD2SCR_COMPACT)
#define CMD2SCR_COMMON_LINES 1
#endif

#if defined(CMD2SCR_COMMON_LINES)

#include <emmintrin.h>

namespace common_lines {

// Bytes classed at once from a line's start; a common line and the byte
// behind its line end lie inside them.
const int kWindow = 64;
// Words a common line may have: each index is one digit.
const int kMostWords = 9;

// The blanks among 16 bytes at `at`, one bit each, and in `*others` the
// bytes that no common line holds but as its line end: every byte below
// 0x20 (the line ends, tab, zero, 0x1A and the rest), "'", "(", ")", ",",
// "-", "/" and ";". Taken from 0x27, the separators are the bytes at most
// 2, 5 and 6, and 8.
inline unsigned block_bits(const char* at, unsigned* others) {
  __m128i bytes = _mm_loadu_si128((const __m128i*)at);
  __m128i blank = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '));
  __m128i control =
      _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes);
  __m128i from_quote = _mm_sub_epi8(bytes, _mm_set1_epi8(0x27));
  __m128i quote_to_close = _mm_cmpeq_epi8(
      _mm_min_epu8(from_quote, _mm_set1_epi8(2)), from_quote);
  __m128i from_comma = _mm_sub_epi8(bytes, _mm_set1_epi8(','));
  __m128i comma_hyphen = _mm_cmpeq_epi8(
      _mm_min_epu8(from_comma, _mm_set1_epi8(1)), from_comma);
  __m128i slash_semicolon =
      _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('/')),
                   _mm_cmpeq_epi8(bytes, _mm_set1_epi8(';')));
  __m128i other =
      _mm_or_si128(_mm_or_si128(control, quote_to_close),
                   _mm_or_si128(comma_hyphen, slash_semicolon));
  *others = (unsigned)_mm_movemask_epi8(other);
  return (unsigned)_mm_movemask_epi8(blank);
}

// Puts the word line of `index` (below 10) for the `length` bytes at
// `word`, and gives its end.
HOT_INLINE char* put_word_line(char* to, const script_writer::WordLeads& leads,
                               int index, const char* word, int length) {
  __builtin_memcpy(to, leads.of[index], 8);
  copy_blocks(to + 8, word, length);
  return script_writer::put_short_text(to + 8 + length,
                                       script_writer::kQuotedEnd);
}

// Converts the common lines at the start of the unread bytes of
// `command`, writing their script lines into `work`, and takes them;
// stops at the first line that is not one, which the plain rule takes.
HOT_INLINE void convert_common_lines(TextStream& command, TextStream& work) {
  using namespace script_writer;
  if (stream_failed(work))
    return;
  const char* const first = unread_bytes(command);
  // A line may start where the window and one byte more are read.
  const char* const last_start = first + unread_count(command) - kWindow - 1;
  const char* line = first;
  char* const room_begin = room_start(work);
  char* to = room_begin;
  char* const room_end = to + room_left(work);
  while (line <= last_start) {
    // The blocks of the window up to the first other byte, whose
    // blanks are kept: the other byte is the line's end, or the line is
    // none.
    unsigned long long blanks = 0;
    int end = -1;
    for (int block = 0; block < kWindow; block += 16) {
      unsigned others;
      blanks |= (unsigned long long)block_bits(line + block, &others)
                << block;
      if (others != 0) {
        end = block + __builtin_ctz(others);
        break;
      }
    }
    if (end < 0)
      break;  // longer than the window
    int next;
    if (line[end] == '\r' && line[end + 1] == '\n')
      next = end + 2;
    else if (line[end] == '\n')
      next = end + 1;
    else
      break;
    if (end < 2 || line[0] == '#' || (blanks & 1) != 0)
      break;
    unsigned long long word_bytes = ~blanks & ((1ull << end) - 1);
    unsigned long long starts = word_bytes & ~(word_bytes << 1);
    unsigned long long ends = word_bytes & ~(word_bytes >> 1);
    int words = 0;
    for (unsigned long long left = starts; left != 0; left &= left - 1)
      ++words;
    // The plain rule's check: a line for each field and one more, each
    // at its longest.
    if (words > kMostWords || room_end - to < (words + 1) * kLineRoom)
      break;
    int command_length = __builtin_ctzll(ends) + 1;
    const Keyword* keyword = find_keyword(line, command_length);
    if (keyword != 0 && keyword->role == kEndRole)
      break;
    starts &= starts - 1;
    ends &= ends - 1;
    if (keyword != 0 && keyword->role == kSignatureRole) {
      to = put_literal(to, kSignatureLead);
      if (starts != 0) {
        int word = __builtin_ctzll(starts);
        int length = __builtin_ctzll(ends) + 1 - word;
        copy_blocks(to, line + word, length);
        to += length;
      }
      to = put_short_text(to, kQuotedEnd);
    } else {
      int index = 1;
      const LineEnd* gosub_end = &kGosubEnd;
      if (keyword != 0 && keyword->role == kAreaRole && starts != 0) {
        int word = __builtin_ctzll(starts);
        int length = __builtin_ctzll(ends) + 1 - word;
        for (int i = 0; i < kAreaOptionCount; ++i) {
          const AreaOption& option = kAreaOptions[i];
          if (length == option.length &&
              block_letters_match(line + word, option.word, option.length)) {
            gosub_end = &option.gosub_end;
            index = 2;
            starts &= starts - 1;
            ends &= ends - 1;
            break;
          }
        }
      }
      for (; starts != 0; ++index) {
        int word = __builtin_ctzll(starts);
        int length = __builtin_ctzll(ends) + 1 - word;
        to = put_word_line(to, kAWordLeads, index, line + word, length);
        starts &= starts - 1;
        ends &= ends - 1;
      }
      to = put_literal(to, kGosubLead);
      if (keyword != 0 && keyword->role == kRewriteRole) {
        // SEND and IN: the gosub line names the fixed name.
        to = put_short_text(to, keyword->value);
      } else {
        copy_blocks(to, line, command_length);
        to += command_length;
      }
      to = put_short_text(to, *gosub_end);
    }
    line += next;
  }
  take_bytes(command, (int)(line - first));
  commit_bytes(work, to);
}

}  // namespace common_lines

#endif  // CMD2SCR_COMMON_LINES

#endif  // CMD2SCR_TRANSLATE_COMMON_LINES_H_
