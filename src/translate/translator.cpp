#include "translate/translator.h"

#include "dostext/dos_text.h"
#include "dostext/text.h"

namespace {

// What a command word's keyword makes of the line.
enum KeywordRole { kSignatureRole, kAreaRole, kEndRole, kRewriteRole };

// A keyword that matches every command word it begins, in any case, and
// what it does: the OWARI value of an end command, the fixed subroutine
// name of a rewritten command word.
struct Keyword {
  char word[8];  // the letters, zero-padded: read as one block natively
  int length;
  KeywordRole role;
  const char* value;
};

// Literal text of a script line, kept in 16 bytes so that it is moved as
// one fixed-size block; only `length` bytes of it count.
struct Literal {
  char text[16];
  int length;
};

// A script line pattern, split beforehand around its holes so that filling
// it scans nothing: `lead`, then the text, then `tail`, which holds the CR
// LF line end (and for a gosub line the empty line behind it). A numbered
// line's lead holds the index 0 at `digit_at` (else -1): the whole start
// of a line with an index below 10, nearly every one, is one block with
// its digit put in.
struct LinePattern {
  Literal lead;
  int digit_at;
  Literal tail;
};

// A second word of an area command that selects its own gosub form; the
// words after it become the assignment lines from A[2] on.
struct AreaOption {
  const char* word;
  int length;
  LinePattern gosub;
};

}  // namespace

// A[%d] = "%s", B[%d] = "%s", C[0] = "%s", D[0] = "%s"
static const LinePattern kAWordLine = {
    {"A[0] = \"", 8}, 2, {"\"\r\n", 3}};
static const LinePattern kBWordLine = {
    {"B[0] = \"", 8}, 2, {"\"\r\n", 3}};
static const LinePattern kCTextLine = {
    {"C[0] = \"", 8}, -1, {"\"\r\n", 3}};
static const LinePattern kDTextLine = {
    {"D[0] = \"", 8}, -1, {"\"\r\n", 3}};
// SG = "%s", OWARI = "%s"
static const LinePattern kSignatureLine = {
    {"SG = \"", 6}, -1, {"\"\r\n", 3}};
static const LinePattern kOwariLine = {
    {"OWARI = \"", 9}, -1, {"\"\r\n", 3}};
// gosub %s, gosub %sSL, each with the empty line behind it
static const LinePattern kGosubLine = {
    {"gosub ", 6}, -1, {"\r\n\r\n", 4}};
static const LinePattern kGosubListLine = {
    {"gosub ", 6}, -1, {"SL\r\n\r\n", 6}};

// The longest line: a start of at most 9 + 3 + 5 (no lead is longer than
// 9, and a numbered one of 8 grows by 2 with an index of 3 digits), a text of
// the whole record with every byte a line feed made CR LF, a tail of 6,
// and the 16 bytes that the last literal block may write beyond it.
static const int kLineRoom = 9 + 3 + 5 + 2 * kFieldLogSize + 6 + 16;
static_assert(kLineRoom <= kStreamBufferSize, "a script line fits a buffer");

// Every keyword, in the order they are tried. No keyword begins another, so
// at most one matches; SENDT, the name SEND gives, does not begin with IN.
// OFF sets the value ON, not OFF.
static constexpr Keyword kKeywords[] = {
    {"SIG", 3, kSignatureRole, 0},   {"FORUM", 5, kAreaRole, 0},
    {"MAIL", 4, kAreaRole, 0},       {"KAIGI", 5, kAreaRole, 0},
    {"OLT", 3, kAreaRole, 0},        {"BBS", 3, kAreaRole, 0},
    {"CIRCLE", 6, kAreaRole, 0},     {"CLUB", 4, kAreaRole, 0},
    {"EXIT", 4, kEndRole, "OFF"},    {"OFF", 3, kEndRole, "ON"},
    {"QUIT", 4, kEndRole, "QUIT"},   {"SEND", 4, kRewriteRole, "SENDT"},
    {"IN", 2, kRewriteRole, "IN"},
};

// gosub %sUP, gosub %sTL
static const AreaOption kAreaOptions[] = {
    {"UP", 2, {{"gosub ", 6}, -1, {"UP\r\n\r\n", 6}}},
    {"TL", 2, {{"gosub ", 6}, -1, {"TL\r\n\r\n", 6}}},
};

static constexpr int kKeywordCount = (int)(sizeof kKeywords / sizeof kKeywords[0]);
static const int kAreaOptionCount =
    (int)(sizeof kAreaOptions / sizeof kAreaOptions[0]);

// True when the first `count` bytes of `bytes` are `letters`, upper-case
// letters, in any case. A byte ORed with 0x20 equals a lower-case letter
// only when the byte is that letter in either case.
static bool letters_match(const char* bytes, const char* letters, int count) {
  for (int i = 0; i < count; ++i) {
    if ((bytes[i] | 0x20) != (letters[i] | 0x20))
      return false;
  }
  return true;
}

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && \
    !defined(CMD2SCR_COMPACT)
// letters_match of the keyword's letters, 1 to 8 of them, as one 8-byte
// block rather than a loop: two bytes are equal once ORed with 0x20 when
// they differ in that bit at most. `bytes` must have 8 bytes of room; the
// ones past `count` are masked off.
static bool keyword_letters_match(const char* bytes, const Keyword& keyword) {
  unsigned long long text, letters;
  __builtin_memcpy(&text, bytes, sizeof text);
  __builtin_memcpy(&letters, keyword.word, sizeof letters);
  unsigned long long compared = ~0ull >> (64 - 8 * keyword.length);
  return ((text ^ letters) & compared & 0xDFDFDFDFDFDFDFDFull) == 0;
}
#else
static bool keyword_letters_match(const char* bytes, const Keyword& keyword) {
  return letters_match(bytes, keyword.word, keyword.length);
}
#endif

// True when the `length` bytes of `command`, which has room for 8 bytes at
// least, begin with the keyword.
static bool begins_with(const char* command, int length,
                        const Keyword& keyword) {
  return length >= keyword.length && keyword_letters_match(command, keyword);
}

// Puts the literal at `to` as one block and gives the end of its text.
static char* put_literal(char* to, const Literal& literal) {
  __builtin_memcpy(to, literal.text, sizeof literal.text);
  return to + literal.length;
}

// Puts a word index, 10 to 999, in decimal at `to` and gives its end.
static char* put_index(char* to, int index) {
  if (index >= 100)
    *to++ = (char)('0' + index / 100);
  *to++ = (char)('0' + index / 10 % 10);
  *to++ = (char)('0' + index % 10);
  return to;
}

// put_line_start of a numbered line with an index of 10 or more, which
// takes the lead's digit's place, the rest of the lead behind it. Kept out
// of line, since it is rare and the common start is inlined.
__attribute__((noinline)) static char* put_wide_start(
    char* to, const LinePattern& pattern, int number) {
  char* digits_end = put_index(to + pattern.digit_at, number);
  const char* rest = pattern.lead.text + pattern.digit_at + 1;
  int rest_length = pattern.lead.length - pattern.digit_at - 1;
  __builtin_memcpy(digits_end, rest, (unsigned)rest_length);
  return digits_end + rest_length;
}

// Puts the part of the line in front of its text and gives its end.
static char* put_line_start(char* to, const LinePattern& pattern,
                            int number) {
  char* end = put_literal(to, pattern.lead);
  if (pattern.digit_at < 0)
    return end;
  if (number >= 10)
    return put_wide_start(to, pattern, number);
  to[pattern.digit_at] = (char)('0' + number);
  return end;
}

// put_field for a record that may hold a line feed: the text is copied
// out and each line feed put as CR LF. Kept out of line so that its
// buffer does not weigh on the usual path.
__attribute__((noinline)) static char* put_field_expanded(
    char* to, const CommandFields& fields, int tag) {
  char text[kFieldCopySize];
  int length = copy_tagged_field(fields, tag, text);
  return put_crlf_line_ends(to, text, length);
}

// Puts the text of the field with `tag`, which holds bytes, at `to`,
// straight from the record, and gives its end. A line feed in it (the
// tokenizer never stores one from read_piece's pieces) becomes CR LF, as
// every line feed the tool writes.
static char* put_field(char* to, const CommandFields& fields, int tag) {
  if (fields.may_hold_line_feed)
    return put_field_expanded(to, fields, tag);
  return to + copy_tagged_field(fields, tag, to);
}

// Writes one line of `pattern` whose text is the field with `tag`, which
// holds bytes, straight into the work stream's buffer: one bounds check
// for the whole line.
static void write_field_line(TextStream& work, const LinePattern& pattern,
                             int number, const CommandFields& fields,
                             int tag) {
  char* to = reserve_bytes(work, kLineRoom);
  if (to == 0)
    return;
  to = put_line_start(to, pattern, number);
  to = put_field(to, fields, tag);
  commit_bytes(work, put_literal(to, pattern.tail));
}

// Writes one line of `pattern` whose text is `text`, a name of the tool's
// own tables.
static void write_name_line(TextStream& work, const LinePattern& pattern,
                            const char* text) {
  char* to = reserve_bytes(work, kLineRoom);
  if (to == 0)
    return;
  to = put_line_start(to, pattern, 0);
  int length = text_length(text);
  __builtin_memcpy(to, text, (unsigned)length);
  commit_bytes(work, put_literal(to + length, pattern.tail));
}

// Writes the SG line with A word 1, which may be empty.
static void write_signature(TextStream& work, const CommandFields& fields) {
  char* to = reserve_bytes(work, kLineRoom);
  if (to == 0)
    return;
  to = put_line_start(to, kSignatureLine, 0);
  if (field_is_set(fields, kAWord, 1))
    to = put_field(to, fields, field_tag(kAWord, 1));
  commit_bytes(work, put_literal(to, kSignatureLine.tail));
}

// Writes one line of `pattern` for each word of the list from `first` up
// to the first empty word, with the word's own index. The words of a list
// have consecutive tags. A first index outside the list names no field, so
// nothing is written.
static void emit_words(const CommandFields& fields, TextStream& work,
                       FieldKind kind, int first, const LinePattern& pattern) {
  int first_tag = field_tag(kind, first);
  if (first_tag < 0)
    return;
  for (int index = first; index < kWordsPerList; ++index) {
    int tag = first_tag + (index - first);
    if (!tag_holds_bytes(fields, tag))
      return;
    write_field_line(work, pattern, index, fields, tag);
  }
}

// Writes one line of `pattern` when the text field is set.
static void emit_text(const CommandFields& fields, TextStream& work,
                      FieldKind kind, const LinePattern& pattern) {
  if (field_is_set(fields, kind, 0))
    write_field_line(work, pattern, 0, fields, field_tag(kind, 0));
}

void emit_fields(const CommandFields& fields, TextStream& work, int first_a,
                 int first_b) {
  emit_words(fields, work, kAWord, first_a, kAWordLine);
  emit_words(fields, work, kBWord, first_b, kBWordLine);
  emit_text(fields, work, kCText, kCTextLine);
  emit_text(fields, work, kDText, kDTextLine);
}

// Writes the gosub line of `pattern` that names the command word, A word 0,
// which holds bytes, with the empty line behind it.
static void write_gosub(TextStream& work, const LinePattern& pattern,
                        const CommandFields& fields) {
  write_field_line(work, pattern, 0, fields, field_tag(kAWord, 0));
}

// True when the `length` bytes of `word` are the option's word, in any
// case, and nothing more.
static bool is_whole_word(const char* word, int length,
                          const AreaOption& option) {
  return length == option.length &&
         letters_match(word, option.word, option.length);
}

// An area command's lines: UP or TL as its second word, in any case and
// nothing more, takes precedence over a parenthesised list.
static void translate_area_command(const CommandFields& fields,
                                   TextStream& work) {
  char word[kFieldCopySize];
  int length = copy_field(fields, kAWord, 1, word);
  for (int i = 0; i < kAreaOptionCount; ++i) {
    if (is_whole_word(word, length, kAreaOptions[i])) {
      emit_fields(fields, work, 2, 0);
      write_gosub(work, kAreaOptions[i].gosub, fields);
      return;
    }
  }
  emit_fields(fields, work, 1, 0);
  bool has_list = field_is_set(fields, kBWord, 0);
  write_gosub(work, has_list ? kGosubListLine : kGosubLine, fields);
}

namespace {

// For each value of a first byte's low five bits, case folded, one bit
// for each keyword whose first letter has them: the keywords that a
// command word can begin with, found with one look-up.
struct FirstLetterIndex {
  unsigned short keywords[32];
};

}  // namespace

constexpr FirstLetterIndex make_first_letter_index() {
  FirstLetterIndex index = {};
  for (int i = 0; i < kKeywordCount; ++i)
    index.keywords[kKeywords[i].word[0] & 31] |= (unsigned short)(1u << i);
  return index;
}

static constexpr FirstLetterIndex kFirstLetters = make_first_letter_index();
static_assert(kKeywordCount <= 16, "one bit per keyword");

// The keyword that the `length` bytes of `command` begin with, or null.
// No keyword begins another, so the order of the tests does not matter.
static const Keyword* find_keyword(const char* command, int length) {
  unsigned candidates = kFirstLetters.keywords[command[0] & 31];
  for (; candidates != 0; candidates &= candidates - 1) {
    int i = __builtin_ctz(candidates);  // the lowest candidate left
    if (begins_with(command, length, kKeywords[i]))
      return &kKeywords[i];
  }
  return 0;
}

// A word 0 with a zero behind it, in `command` (kFieldCopySize + 1
// bytes). Gives its length.
static int read_command_word(const CommandFields& fields, char* command) {
  int length = copy_field(fields, kAWord, 0, command);
  command[length] = 0;
  return length;
}

const char* matched_keyword(const CommandFields& fields) {
  char command[kFieldCopySize + 1];
  int length = read_command_word(fields, command);
  if (length == 0)
    return 0;
  const Keyword* keyword = find_keyword(command, length);
  return keyword != 0 ? keyword->word : 0;
}

TranslateResult translate_line(CommandFields& fields, TextStream& work) {
  char command[kFieldCopySize + 1];
  int length = read_command_word(fields, command);
  if (length == 0)
    return kTranslatedLine;
  const Keyword* keyword = find_keyword(command, length);
  KeywordRole role = keyword != 0 ? keyword->role : kRewriteRole;
  if (role == kSignatureRole) {
    write_signature(work, fields);
    return kTranslatedLine;
  }
  if (role == kAreaRole) {
    translate_area_command(fields, work);
    return kTranslatedLine;
  }
  if (role == kEndRole) {
    write_name_line(work, kOwariLine, keyword->value);
    return kTranslatedEnd;
  }
  if (keyword == 0) {
    emit_fields(fields, work, 1, 0);
    write_gosub(work, kGosubLine, fields);
    return kTranslatedLine;
  }
  // SEND and IN: A word 0 becomes the fixed name, which the gosub line
  // names even when the record has no room for it.
  set_field(fields, kAWord, 0, keyword->value);
  emit_fields(fields, work, 1, 0);
  write_name_line(work, kGosubLine, keyword->value);
  return kTranslatedLine;
}
