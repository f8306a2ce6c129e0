// The conversion's fast path for the common lines: one pass over each
// line, in place of take_piece, tokenize_piece and translate_line (the
// plain rule, which stays and decides every other line). A common line
// lies whole in the bytes read (kWindow, its line end and the byte behind
// it included) and ends in CR LF or LF; its line end, blanks and
// separators come from the same loads (16 bytes classed into three masks,
// SSE2, block by block up to the line end, so a short line pays for one
// or two), and its script lines are written straight from the reading
// buffer into the work stream's room, with no record filled. A line of
// words and blanks alone is written as its words are found; a line with
// separators is split first into a few offsets (split_line: the
// tokenizer's rules, piece_split.h, for words of one run each) and then
// written. The scan of the reading buffer and the room of the work
// stream stay in registers across the lines.
//
// Every other line goes the plain way, and so does each line that
// - holds a CR that is no line end, a 0x1A, a zero byte or any other
//   byte below 0x20 but the tab;
// - begins, behind the leading fillers, with a separator other than a
//   mark (stored like a letter there);
// - has a word of several runs (a ")" inside it), a second "(", a word
//   written at an index above kMostWords, more than kMostRuns runs, or a
//   command word that is an end command;
// - does not lie whole in the bytes read, with the byte behind it (the
//   last line without a line end, a piece that crosses the end of the
//   buffer, a line longer than kWindow);
// - finds less room in the work stream than the plain rule's check for a
//   command of its runs (script_lines.h: FastLines), so that every write
//   to the host falls where the plain rule puts it.
//
// Targets: the x86-64 builds (Linux, 64-bit Windows: CMD2SCR_COMMON_LINES,
// set below); DOS and 32-bit Windows take every line the plain way.
// tests/translate/common_lines_test.cpp holds it to the plain rule on
// random files at every seam of the reading buffer, and
// bench/instruction_budget holds its speed (CI fails when a count grows).
#ifndef CMD2SCR_TRANSLATE_COMMON_LINES_H_
#define CMD2SCR_TRANSLATE_COMMON_LINES_H_

#include "dostext/text_stream.h"
#include "translate/byte_classes.h"
#include "translate/command_fields.h"
#include "translate/hot_inline.h"
#include "translate/script_lines.h"

#if defined(CMD2SCR_SCAN_SSE2) && defined(__x86_64__) && \
    !defined(CMD2SCR_COMPACT)
#define CMD2SCR_COMMON_LINES 1
#endif

#if defined(CMD2SCR_COMMON_LINES)

#include <emmintrin.h>
#include <stdint.h>

namespace common_lines {

// Bytes classed from a line's start, 16 at a time: a common line's
// characters and the first byte of its line end lie inside them.
const int kWindow = 64;
// The highest word index a common line writes: each index is one digit.
const int kMostWords = 9;
// Runs a split line may have, the D text's (which are joined) counted:
// as many as ten words. A higher limit measured dearer for every corpus
// than the few lines it adds save.
const int kMostRuns = 10;

// The masks of the 16 bytes at `at`, one bit a byte: the blanks, in
// `*separators` the other bytes that the tokenizer acts on in a command
// line ("'", "(", ")", ",", "-", "/" and ";"), and in `*controls` every
// byte below 0x20 but the tab (the line ends, zero, 0x1A and the rest),
// of which no common line holds any but its line end. A tab is a leading
// filler or else an ordinary byte. Taken from 0x27, the
// separators are the bytes at most 2, 5 and 6, and 8.
inline unsigned block_bits(const char* at, unsigned* separators,
                           unsigned* controls) {
  __m128i bytes = _mm_loadu_si128((const __m128i*)at);
  __m128i blank = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '));
  __m128i control = _mm_andnot_si128(
      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')),
      _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes));
  __m128i from_quote = _mm_sub_epi8(bytes, _mm_set1_epi8(0x27));
  __m128i quote_to_close =
      _mm_cmpeq_epi8(_mm_min_epu8(from_quote, _mm_set1_epi8(2)), from_quote);
  __m128i from_comma = _mm_sub_epi8(bytes, _mm_set1_epi8(','));
  __m128i comma_hyphen =
      _mm_cmpeq_epi8(_mm_min_epu8(from_comma, _mm_set1_epi8(1)), from_comma);
  __m128i slash_semicolon =
      _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('/')),
                   _mm_cmpeq_epi8(bytes, _mm_set1_epi8(';')));
  __m128i separator =
      _mm_or_si128(_mm_or_si128(quote_to_close, comma_hyphen), slash_semicolon);
  *separators = (unsigned)_mm_movemask_epi8(separator);
  *controls = (unsigned)_mm_movemask_epi8(control);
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

// The fields of a line with separators, as the tokenizer would store them
// (piece_split.h), for the lines whose A and B words are each one run:
// where each word's bytes stand, which words hold bytes, and the runs of
// the D text, which are joined.
struct LineFields {
  unsigned char a_start[kMostWords + 1], a_length[kMostWords + 1];
  unsigned char b_start[kMostWords + 1], b_length[kMostWords + 1];
  unsigned char d_start[kMostRuns], d_length[kMostRuns];
  unsigned a_words;  // bit i: A word i holds bytes
  unsigned b_words;
  int d_runs;
  int runs;
};

// How a split of a line ended.
enum SplitEnd { kSplitDone, kSplitIgnored, kSplitPlain };

// Splits the line of `end` characters at `line`, whose first byte is an
// ordinary one, at the blanks and separators in `stops` (one bit each),
// into `fields`, by the tokenizer's rules: a run of blanks or a comma or
// slash starts the next word; "(" the B words, once; ")" is dropped; a
// hyphen among the A words starts the D text, where it, the blanks and
// the separators are dropped or stored as the tokenizer does; a mark
// ignores the line. Gives kSplitPlain for what the plain rule must take:
// a word of several runs, a second "(", a word index above kMostWords or
// more than kMostRuns runs.
HOT_INLINE SplitEnd split_line(const char* line, int end,
                               unsigned long long stops, LineFields& fields) {
  enum { kAWords, kBWords, kDText } mode = kAWords;
  fields.a_words = fields.b_words = 0;
  fields.d_runs = fields.runs = 0;
  int tag = 0;
  int start = 0;
  bool separated = false;
  for (;;) {
    int at = stops != 0 ? __builtin_ctzll(stops) : end;
    ByteClass found = at < end ? byte_class(line[at]) : kTextEnd;
    stops &= stops - 1;
    if (found == kHyphen && mode != kAWords)
      continue;  // stored like any byte
    if (at > start) {
      if (++fields.runs > kMostRuns)
        return kSplitPlain;
      if (mode == kDText) {
        fields.d_start[fields.d_runs] = (unsigned char)start;
        fields.d_length[fields.d_runs++] = (unsigned char)(at - start);
      } else {
        if (tag > kMostWords)
          return kSplitPlain;
        unsigned bit = 1u << tag;
        unsigned& words = mode == kAWords ? fields.a_words : fields.b_words;
        if ((words & bit) != 0)
          return kSplitPlain;
        words |= bit;
        (mode == kAWords ? fields.a_start : fields.b_start)[tag] =
            (unsigned char)start;
        (mode == kAWords ? fields.a_length : fields.b_length)[tag] =
            (unsigned char)(at - start);
      }
      separated = false;
    }
    start = at + 1;
    switch (found) {
      case kBlank:
        if (!separated && mode != kDText)
          ++tag;
        separated = true;
        break;
      case kSplit:
        if (mode != kDText)
          ++tag;
        break;
      case kOpen:
        if (mode == kBWords)
          return kSplitPlain;
        mode = kBWords;
        tag = 0;
        break;
      case kHyphen: mode = kDText; break;
      case kMark: return kSplitIgnored;
      case kTextEnd: return kSplitDone;
      default:  // a closing parenthesis, dropped
        break;
    }
    if (tag > 31)
      return kSplitPlain;  // far past any word written
  }
}

// Writes the script lines of a split line whose command word's keyword
// is `keyword` (null for a general command, never an end command), as
// write_command (script_lines.h) does for its record.
HOT_INLINE char* put_split_line(char* to, const char* line,
                                const LineFields& fields,
                                const script_writer::Keyword* keyword) {
  using namespace script_writer;
  if (keyword != 0 && keyword->role == kSignatureRole) {
    to = put_literal(to, kSignatureLead);
    if ((fields.a_words & 2) != 0) {
      copy_blocks(to, line + fields.a_start[1], fields.a_length[1]);
      to += fields.a_length[1];
    }
    return put_short_text(to, kQuotedEnd);
  }
  int index = 1;
  const LineEnd* gosub_end = &kGosubEnd;
  if (keyword != 0 && keyword->role == kAreaRole) {
    if (fields.b_words & 1)
      gosub_end = &kGosubListEnd;
    if ((fields.a_words & 2) != 0) {
      if (const AreaOption* option =
              find_area_option(line + fields.a_start[1], fields.a_length[1])) {
        gosub_end = &option->gosub_end;
        index = 2;
      }
    }
  }
  for (; index <= kMostWords && (fields.a_words >> index & 1) != 0; ++index)
    to = put_word_line(to, kAWordLeads, index, line + fields.a_start[index],
                       fields.a_length[index]);
  for (index = 0; index <= kMostWords && (fields.b_words >> index & 1) != 0;
       ++index)
    to = put_word_line(to, kBWordLeads, index, line + fields.b_start[index],
                       fields.b_length[index]);
  if (fields.d_runs > 0) {
    to = put_literal(to, kDTextLead);
    for (int run = 0; run < fields.d_runs; ++run) {
      copy_blocks(to, line + fields.d_start[run], fields.d_length[run]);
      to += fields.d_length[run];
    }
    to = put_short_text(to, kQuotedEnd);
  }
  to = put_literal(to, kGosubLead);
  if (keyword != 0 && keyword->role == kRewriteRole) {
    to = put_short_text(to, keyword->value);
  } else {
    copy_blocks(to, line, fields.a_length[0]);
    to += fields.a_length[0];
  }
  return put_short_text(to, *gosub_end);
}

// Converts the common lines at the start of the unread bytes of
// `command`, writing their script lines into `work`, and takes them;
// stops at the first line that is not one, which the plain rule takes.
HOT_INLINE void convert_common_lines(TextStream& command, TextStream& work) {
  using namespace script_writer;
  if (stream_failed(work))
    return;
  const char* const first = unread_bytes(command);
  // A line may start where the window and one byte more are read. With
  // fewer unread bytes than that, the last start lies in front of the
  // buffer and no line starts: it is an address, not a pointer, so that
  // it may.
  const uintptr_t last_start =
      reinterpret_cast<uintptr_t>(first) + unread_count(command) - kWindow - 1;
  const char* line = first;
  char* const room_begin = room_start(work);
  char* to = room_begin;
  char* const room_end = to + room_left(work);
  while (reinterpret_cast<uintptr_t>(line) <= last_start) {
    // The blocks of the window up to the first other byte, whose
    // blanks are kept: the other byte is the line's end, or the line is
    // none.
    unsigned long long blanks = 0, separators = 0;
    int end = -1;
    for (int block = 0; block < kWindow; block += 16) {
      unsigned block_separators, controls;
      blanks |= (unsigned long long)block_bits(line + block, &block_separators,
                                               &controls)
                << block;
      separators |= (unsigned long long)block_separators << block;
      if (controls != 0) {
        end = block + __builtin_ctz(controls);
        break;
      }
    }
    if (end < 0)
      break;  // longer than the window
    // The line-end rule of dos_text.h (line_end_length), with no count to
    // test: the window and one byte more are read. Asked of the helper it
    // costs 0.6 instructions an input byte more (73.7 against 70.6 million
    // on the 5 MB bench mix).
    int next;
    if (line[end] == '\r' && line[end + 1] == '\n')
      next = end + 2;
    else if (line[end] == '\n')
      next = end + 1;
    else
      break;
    // The leading fillers, which the tokenizer skips. A line with fewer
    // than two characters behind them writes nothing, and so does one
    // whose first character is a mark (a comment); any other separator
    // there is stored like a letter, which the plain rule does.
    int skip = 0;
    while (skip < end && is_leading_filler(line[skip]))
      ++skip;
    if (skip + 1 >= end) {
      line += next;
      continue;
    }
    if ((separators >> skip & 1) != 0) {
      if (byte_class(line[skip]) != kMark)
        break;
      line += next;
      continue;
    }
    const char* const text = line + skip;
    end -= skip;
    blanks >>= skip;
    separators >>= skip;
    unsigned long long in_line = (1ull << end) - 1;
    separators &= in_line;
    if (separators != 0) {
      LineFields fields;
      SplitEnd split =
          split_line(text, end, (blanks | separators) & in_line, fields);
      if (split == kSplitPlain)
        break;
      if (split == kSplitDone) {
        if (room_end - to < command_room(fields.runs))
          break;
        const Keyword* keyword = find_keyword(text, fields.a_length[0]);
        if (keyword != 0 && keyword->role == kEndRole)
          break;
        to = put_split_line(to, text, fields, keyword);
      }
      line += next;
      continue;
    }
    unsigned long long word_bytes = ~blanks & ((1ull << end) - 1);
    unsigned long long starts = word_bytes & ~(word_bytes << 1);
    unsigned long long ends = word_bytes & ~(word_bytes >> 1);
    // The plain rule's check: a line for each word and one more, each at
    // its longest. A line of `end` characters has at most (end + 1) / 2
    // words; only where the room is short of that are they counted.
    if (room_end - to < command_room((end + 1) / 2)) {
      int words = 0;
      for (unsigned long long left = starts; left != 0; left &= left - 1)
        ++words;
      if (room_end - to < command_room(words))
        break;
    }
    int command_length = __builtin_ctzll(ends) + 1;
    const Keyword* keyword = find_keyword(text, command_length);
    if (keyword != 0 && keyword->role == kEndRole)
      break;
    starts &= starts - 1;
    ends &= ends - 1;
    if (keyword != 0 && keyword->role == kSignatureRole) {
      to = put_literal(to, kSignatureLead);
      if (starts != 0) {
        int word = __builtin_ctzll(starts);
        int length = __builtin_ctzll(ends) + 1 - word;
        copy_blocks(to, text + word, length);
        to += length;
      }
      to = put_short_text(to, kQuotedEnd);
    } else {
      int index = 1;
      const LineEnd* gosub_end = &kGosubEnd;
      if (keyword != 0 && keyword->role == kAreaRole && starts != 0) {
        int word = __builtin_ctzll(starts);
        int length = __builtin_ctzll(ends) + 1 - word;
        if (const AreaOption* option = find_area_option(text + word, length)) {
          gosub_end = &option->gosub_end;
          index = 2;
          starts &= starts - 1;
          ends &= ends - 1;
        }
      }
      // A word past index kMostWords: the lines written so far are
      // dropped (nothing is taken before the line ends) and the plain rule
      // takes the line.
      char* const line_start = to;
      for (; starts != 0 && index <= kMostWords; ++index) {
        int word = __builtin_ctzll(starts);
        int length = __builtin_ctzll(ends) + 1 - word;
        to = put_word_line(to, kAWordLeads, index, text + word, length);
        starts &= starts - 1;
        ends &= ends - 1;
      }
      if (starts != 0) {
        to = line_start;
        break;
      }
      to = put_literal(to, kGosubLead);
      if (keyword != 0 && keyword->role == kRewriteRole) {
        // SEND and IN: the gosub line names the fixed name.
        to = put_short_text(to, keyword->value);
      } else {
        copy_blocks(to, text, command_length);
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
