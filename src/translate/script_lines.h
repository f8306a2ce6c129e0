// The writing of a command's script lines, the translator's common path
// (translator.h): in a header so that the conversion's loop, which
// translates every command of the command file, has translate_line
// inline, with no call and no saving of registers per command.
//
// Every script line is written straight into the work stream's buffer:
// its start as one block, the field's bytes from where they stand, its
// end as one block. The work stream hands its text to the host when a
// line finds less room than kLineRoom, so where its writes fall follows
// from that rule alone. A command whose lines all fit even at their
// longest, nearly every one, is written with one room check for all of
// them (FastLines), which cannot change where a write falls; the others
// check each line (CheckedLines). The small build keeps only the latter.
// The keywords and the lines' forms are script_forms.h's.
#ifndef CMD2SCR_TRANSLATE_SCRIPT_LINES_H_
#define CMD2SCR_TRANSLATE_SCRIPT_LINES_H_

#include "dostext/dos_text.h"
#include "dostext/text_stream.h"
#include "translate/command_fields.h"
#include "translate/hot_inline.h"
#include "translate/script_forms.h"

namespace script_writer {

// The room each line takes in the work stream's buffer: a start of at
// most 9 + 3 + 5 (no lead is longer than 9, and a numbered one of 8 grows
// by 2 with an index of 3 digits), a text of the whole record with every
// byte a line feed made CR LF, an end of 6, and the 16 bytes that the last
// literal block may write beyond it. The size of the work file's writes
// follows from it: it stays as it is.
inline const int kLineRoom = 9 + 3 + 5 + 2 * kMaxStoredBytes + 6 + 16;
static_assert(kLineRoom <= kStreamBufferSize, "a script line fits a buffer");

// The room that all the lines of a command of `runs` runs take at their
// longest: a command writes a line for each field that holds bytes and
// one more at most. Where that much is left, no line of them would find
// less room than kLineRoom, so they may be written with one check
// (FastLines).
HOT_INLINE int command_room(int runs) {
  return (runs + 1) * kLineRoom;
}

// True when the first `count` bytes of `bytes` are `letters`, upper-case
// letters, in any case. A byte ORed with 0x20 equals a lower-case letter
// only when the byte is that letter in either case.
inline bool letters_match(const char* bytes, const char* letters, int count) {
  for (int i = 0; i < count; ++i) {
    if ((bytes[i] | 0x20) != (letters[i] | 0x20))
      return false;
  }
  return true;
}

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && \
    !defined(CMD2SCR_COMPACT)
// letters_match of 1 to 8 letters, zero-padded to 8, as one 8-byte block
// rather than a loop: two bytes are equal once ORed with 0x20 when they
// differ in that bit at most. `bytes` must have 8 bytes of room; the ones
// past `count` are masked off, with the case bit of the others, by the
// mask for `count`, taken from a table rather than made each time.
struct CaseBlindMasks {
  unsigned long long of[9];
};

constexpr CaseBlindMasks make_case_blind_masks() {
  CaseBlindMasks masks = {};
  for (int count = 1; count <= 8; ++count)
    masks.of[count] = (~0ull >> (64 - 8 * count)) & 0xDFDFDFDFDFDFDFDFull;
  return masks;
}

inline constexpr CaseBlindMasks kCaseBlindMasks = make_case_blind_masks();

inline bool block_letters_match(const char* bytes, const char* letters,
                                int count) {
  unsigned long long text, wanted;
  __builtin_memcpy(&text, bytes, sizeof text);
  __builtin_memcpy(&wanted, letters, sizeof wanted);
  return ((text ^ wanted) & kCaseBlindMasks.of[count]) == 0;
}
#else
inline bool block_letters_match(const char* bytes, const char* letters,
                                int count) {
  return letters_match(bytes, letters, count);
}
#endif

// The keyword that a command word may begin with, found by its first two
// bytes with one look-up: the low five bits of both (case folded, as the
// letters are), mixed into one of 64 slots, give the one keyword that may
// begin with them, plus one, or 0. No two keywords share a slot (the
// build checks it), so one keyword at most is left to test; other words
// that land on a keyword's slot fail that test.
struct KeywordIndex {
  unsigned char keyword[64];
  bool slots_differ;
};

// The index's slot for the bytes `first` and `second`.
constexpr int keyword_slot(char first, char second) {
  return ((first & 31) * 5 + (second & 31)) & 63;
}

constexpr KeywordIndex make_keyword_index() {
  KeywordIndex index = {};
  index.slots_differ = true;
  for (int i = 0; i < kKeywordCount; ++i) {
    unsigned char& entry =
        index.keyword[keyword_slot(kKeywords[i].word[0], kKeywords[i].word[1])];
    if (entry != 0)
      index.slots_differ = false;
    entry = (unsigned char)(i + 1);
  }
  return index;
}

inline constexpr KeywordIndex kKeywordIndex = make_keyword_index();
static_assert(kKeywordIndex.slots_differ, "each keyword has a slot of its own");

// The keyword that the `length` bytes of `command` (at least one, with
// room for 8) begin with, or null.
HOT_INLINE const Keyword* find_keyword(const char* command, int length) {
  int found = kKeywordIndex.keyword[keyword_slot(command[0], command[1])];
  if (found == 0)
    return 0;
  const Keyword& keyword = kKeywords[found - 1];
  if (length >= keyword.length &&
      block_letters_match(command, keyword.word, keyword.length))
    return &keyword;
  return 0;
}

// ---- Putting lines together.

// Puts the literal at `to` as one block and gives the end of its text.
HOT_INLINE char* put_literal(char* to, const Literal& literal) {
  __builtin_memcpy(to, literal.text, sizeof literal.text);
  return to + literal.length;
}

// Puts the short text at `to` as one block and gives the end of its text.
HOT_INLINE char* put_short_text(char* to, const ShortText& text) {
  __builtin_memcpy(to, text.text, sizeof text.text);
  return to + text.length;
}

// Puts the start of a word line with the index 10 to 999 and gives its
// end. Kept out of line: it is rare.
OUT_OF_LINE inline char* put_wide_lead(char* to, const WordLeads& leads,
                                       int index) {
  __builtin_memcpy(to, leads.of[0], 2);  // "A["
  to += 2;
  if (index >= 100)
    *to++ = (char)('0' + index / 100);
  *to++ = (char)('0' + index / 10 % 10);
  *to++ = (char)('0' + index % 10);
  __builtin_memcpy(to, kIndexClose.text, kIndexClose.length);
  return to + kIndexClose.length;
}

// Puts the start of the word line with `index`, 0 to 999, and gives its
// end.
HOT_INLINE char* put_word_lead(char* to, const WordLeads& leads, int index) {
  if (index >= 10)
    return put_wide_lead(to, leads, index);
  __builtin_memcpy(to, leads.of[index], 8);
  return to + 8;
}

// put_field for a field of several runs, or for a record that may hold a
// line feed: the text is copied out and each line feed put as CR LF. Kept
// out of line so that its buffer does not weigh on the usual path.
OUT_OF_LINE inline char* put_field_slowly(char* to, const CommandFields& fields,
                                          int tag) {
  char text[kFieldCopySize];
  int length = copy_tagged_field(fields, tag, text);
  return put_crlf_line_ends(to, text, length);
}

// Puts the text of the field with `tag`, whose first run is `run`, at
// `to`, straight from where its bytes stand, and gives its end. A line
// feed in it (no piece from the command file holds one) becomes CR LF, as
// every line feed the tool writes. `Lines` says whether the record may
// hold one at all (FastLines is only used for records that do not).
template <typename Lines>
HOT_INLINE char* put_field(char* to, const CommandFields& fields,
                           const FieldRun& run, int tag) {
  // Read before the copy, which the compiler cannot tell from a store
  // into the record.
  int start = run.start;
  int length = run.packed_length;
  const char* text = fields.text;
  if (!is_lone_text_run(start, length) ||
      (Lines::kMaySeeLineFeeds && fields.may_hold_line_feed))
    return put_field_slowly(to, fields, tag);
  copy_blocks(to, text + start, length);
  return to + length;
}

// Where a command's lines go: begin_line gives the room for a line (null
// once a write on the stream has failed), end_line takes the line up to
// its end as written.
//
// CheckedLines: the room of each line is checked, and text handed to the
// host first where it is short.
struct CheckedLines {
  static const bool kMaySeeLineFeeds = true;
  TextStream* work;
  char* begin_line() { return reserve_bytes(*work, kLineRoom); }
  void end_line(char* end) { commit_bytes(*work, end); }
};

// FastLines: the room of every line was checked at once; the lines are
// taken as written when the command is done.
struct FastLines {
  static const bool kMaySeeLineFeeds = false;
  char* at;
  char* begin_line() { return at; }
  void end_line(char* end) { at = end; }
};

// Writes a line of `lead`, the text of the field with `tag` (which holds
// bytes) and `end`.
template <typename Lines>
HOT_INLINE void write_field_line(Lines& lines, const Literal& lead,
                                 const CommandFields& fields, int tag,
                                 const LineEnd& end) {
  char* to = lines.begin_line();
  if (to == 0)
    return;
  to = put_literal(to, lead);
  to = put_field<Lines>(to, fields, first_run_of(fields, tag), tag);
  lines.end_line(put_short_text(to, end));
}

// Writes one word line for each word of the list whose word 0 has the tag
// `list_tag`, from `first` up to the first empty word, with the word's
// own index. A first index outside the list names no field, so nothing is
// written.
template <typename Lines>
HOT_INLINE void write_words(Lines& lines, const CommandFields& fields,
                            int list_tag, int first, const WordLeads& leads) {
  if (first < 0)
    return;
  const unsigned char* first_runs = fields.first_run + list_tag;
  for (int index = first; index < kWordsPerList; ++index) {
    int run = first_runs[index];
    if (run == 0)
      return;
    char* to = lines.begin_line();
    if (to == 0)
      return;
    to = put_word_lead(to, leads, index);
    to = put_field<Lines>(to, fields, fields.runs[run - 1], list_tag + index);
    lines.end_line(put_short_text(to, kQuotedEnd));
  }
}

// Writes the assignment lines: A[i] lines from A word `first_a` and B[i]
// lines from B word `first_b`, then the C[0] and D[0] lines for the texts
// that are set.
template <typename Lines>
HOT_INLINE void write_assignments(Lines& lines, const CommandFields& fields,
                                  int first_a, int first_b) {
  write_words(lines, fields, 0, first_a, kAWordLeads);
  write_words(lines, fields, kFirstBWordTag, first_b, kBWordLeads);
  if (tag_holds_bytes(fields, kCTextTag))
    write_field_line(lines, kCTextLead, fields, kCTextTag, kQuotedEnd);
  if (tag_holds_bytes(fields, kDTextTag))
    write_field_line(lines, kDTextLead, fields, kDTextTag, kQuotedEnd);
}

// Writes one line of `lead`, `name` and `end`.
template <typename Lines>
inline void write_name_line(Lines& lines, const Literal& lead, const Name& name,
                            const LineEnd& end) {
  char* to = lines.begin_line();
  if (to == 0)
    return;
  to = put_short_text(put_literal(to, lead), name);
  lines.end_line(put_short_text(to, end));
}

// Writes the SG line with A word 1, which may be empty.
template <typename Lines>
inline void write_signature(Lines& lines, const CommandFields& fields) {
  char* to = lines.begin_line();
  if (to == 0)
    return;
  to = put_literal(to, kSignatureLead);
  if (tag_holds_bytes(fields, 1))
    to = put_field<Lines>(to, fields, first_run_of(fields, 1), 1);
  lines.end_line(put_short_text(to, kQuotedEnd));
}

// The area option that the `length` bytes at `word` (with room for 8)
// are, in any case and nothing more, or null.
HOT_INLINE const AreaOption* find_area_option(const char* word, int length) {
  for (int i = 0; i < kAreaOptionCount; ++i) {
    const AreaOption& option = kAreaOptions[i];
    if (length == option.length &&
        block_letters_match(word, option.word, option.length))
      return &option;
  }
  return 0;
}

// The gosub line's end for an area command, and in `first_a` the first A
// word of its assignment lines: UP or TL as its second word, in any case
// and nothing more, takes precedence over a parenthesised list.
HOT_INLINE const LineEnd& area_command_end(const CommandFields& fields,
                                           int* first_a) {
  if (tag_holds_bytes(fields, 1)) {
    char joined[kFieldCopySize];
    int length;
    const char* word = field_bytes(fields, 1, joined, &length);
    if (const AreaOption* option = find_area_option(word, length)) {
      *first_a = 2;
      return option->gosub_end;
    }
  }
  return tag_holds_bytes(fields, kFirstBWordTag) ? kGosubListEnd : kGosubEnd;
}

// The lines of a command whose A word 0 holds bytes and begins with
// `keyword` (null for a general command), into `lines`.
// True after an end command's OWARI line.
template <typename Lines>
HOT_INLINE bool write_command(Lines& lines, CommandFields& fields,
                              const Keyword* keyword) {
  // A general command or an area command: the assignment lines and the
  // gosub line that names the command word.
  if (keyword == 0 || keyword->role == kAreaRole) {
    int first_a = 1;
    const LineEnd& end =
        keyword != 0 ? area_command_end(fields, &first_a) : kGosubEnd;
    write_assignments(lines, fields, first_a, 0);
    write_field_line(lines, kGosubLead, fields, 0, end);
    return false;
  }
  if (keyword->role == kSignatureRole) {
    write_signature(lines, fields);
    return false;
  }
  if (keyword->role == kEndRole) {
    write_name_line(lines, kOwariLead, keyword->value, kQuotedEnd);
    return true;
  }
  // SEND and IN: A word 0 becomes the fixed name, which the gosub line
  // names even when the record has no room for it.
  const Name& name = keyword->value;
  if (!rename_lone_run(fields, 0, name.text, name.length))
    set_field(fields, kAWord, 0, name.text);
  write_assignments(lines, fields, 1, 0);
  write_name_line(lines, kGosubLead, keyword->value, kGosubEnd);
  return false;
}

// The keyword that A word 0, which holds bytes, begins with, or null.
HOT_INLINE const Keyword* command_keyword(const CommandFields& fields) {
  char joined[kFieldCopySize];
  int length;
  const char* command = field_bytes(fields, 0, joined, &length);
  return find_keyword(command, length);
}

// translate_line (translator.h), with true for kTranslatedEnd.
HOT_INLINE bool write_script_lines(CommandFields& fields, TextStream& work) {
  if (!tag_holds_bytes(fields, 0))
    return false;
  const Keyword* keyword = command_keyword(fields);
#if !defined(CMD2SCR_COMPACT)
  int most_room = command_room(fields.run_count);
  if (!stream_failed(work) && !fields.may_hold_line_feed &&
      room_left(work) >= most_room) {
    FastLines lines = {room_start(work)};
    bool ended = write_command(lines, fields, keyword);
    commit_bytes(work, lines.at);
    return ended;
  }
#endif
  CheckedLines lines = {&work};
  return write_command(lines, fields, keyword);
}

}  // namespace script_writer

#endif  // CMD2SCR_TRANSLATE_SCRIPT_LINES_H_
