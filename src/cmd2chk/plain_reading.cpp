#include "cmd2chk/plain_reading.h"

#include "dostext/text.h"
#include "translate/script_forms.h"
#include "translate/translator.h"

using script_writer::kSignatureKeyword;

namespace {

enum ReadMode : unsigned char {
  kReadWords,      // the command word and the words after it
  kReadList,       // inside the parentheses
  kReadAfterList,  // behind the list: words again, or a text
};

// The state of one read_plain call.
struct Reader {
  PlainLine* plain;
  const char* line;
  const LeadByteTable* lead_bytes;
  ReadMode mode;
  bool had_list;  // a list was closed
  bool quoted;    // inside a double-quoted stretch
  int item;       // the item being read, or -1
  bool item_has_bytes;
  int words;        // words ended, the command word included
  int next_a;       // the index the next A word gets
  int next_b;       // ... the next B word
  bool whole_name;  // SIG's name: a full-width blank separates nothing
  int stored;       // bytes stored in the record (read_plain cleared it)
};

}  // namespace

static bool is_blank_or_tab(char byte) {
  return byte == ' ' || byte == '\t';
}

// Bytes of the character at `at`: 2 for a double-byte one that ends
// before `end`.
static int character_width(const Reader& reader, int at, int end) {
  // Lead bytes are never ASCII (as in is_double_lead).
  return at + 1 < end && (unsigned char)reader.line[at] >= 0x80 &&
                 is_lead_byte(*reader.lead_bytes,
                              (unsigned char)reader.line[at])
             ? 2
             : 1;
}

// True when the double-byte character at `at` is a full-width blank
// (`commas` false), or a full-width blank or comma. These are Shift-JIS
// characters: a set whose byte A1h is no lead byte.
static bool is_wide_separator(const Reader& reader, int at, int end,
                              bool commas) {
  if (character_width(reader, at, end) != 2 ||
      (unsigned char)reader.line[at] != 0x81 ||
      is_lead_byte(*reader.lead_bytes, 0xA1))
    return false;
  unsigned char second = (unsigned char)reader.line[at + 1];
  return second == 0x40 || (commas && (second == 0x41 || second == 0x43));
}

// True when the double-byte character at `at` separates words: a
// full-width comma, or a full-width blank outside SIG's name.
static bool splits_words_wide(const Reader& reader, int at, int end) {
  if (reader.whole_name && reader.words > 0)
    return is_wide_separator(reader, at, end, true) &&
           !is_wide_separator(reader, at, end, false);
  return is_wide_separator(reader, at, end, true);
}

// The separators that a reader sees between words.
static bool is_separator_byte(char byte) {
  return is_blank_or_tab(byte) || byte == ',' || byte == '/';
}

// True for a byte that, inside a word read unquoted, is one more byte of
// it whatever the mode: no separator, quote, parenthesis or byte that may
// open a double-byte character.
static bool is_inner_word_byte(char byte) {
  return (unsigned char)byte < 0x80 && !is_separator_byte(byte) &&
         byte != '"' && byte != '(' && byte != ')';
}

static void set_roles(Reader& reader, int at, int count, PlainRole role) {
  __builtin_memset(reader.plain->role + at, role, (unsigned)count);
}

// Ends the word being read; a word of quotes alone takes no index.
static void end_word(Reader& reader) {
  if (reader.item < 0)
    return;
  PlainItem& item = reader.plain->items[reader.item];
  for (int at = item.start; at < item.end; ++at)
    reader.plain->item_at[at] = (unsigned char)reader.item;
  if (reader.item_has_bytes && item.kind != kDText) {
    ++reader.words;
    if (item.kind == kAWord)
      ++reader.next_a;
    else
      ++reader.next_b;
  }
  reader.item = -1;
}

// Begins an item of `kind` at `at` unless one is being read.
static void begin_item(Reader& reader, FieldKind kind, int at) {
  if (reader.item >= 0)
    return;
  PlainLine& plain = *reader.plain;
  PlainItem& item = plain.items[plain.item_count];
  item.kind = (unsigned char)kind;
  item.index = (unsigned char)(kind == kAWord   ? reader.next_a
                               : kind == kBWord ? reader.next_b
                                                : 0);
  item.start = (unsigned char)at;
  item.end = (unsigned char)at;
  reader.item = plain.item_count++;
  reader.item_has_bytes = false;
}

// The kind of item that a byte read in the reader's mode belongs to.
static FieldKind word_kind(const Reader& reader) {
  return reader.mode == kReadList ? kBWord : kAWord;
}

// True when the words are stored as spans of the line (read_plain says
// where).
static bool stores_spans(const Reader& reader) {
#if defined(CMD2SCR_COMPACT)
  (void)reader;
  return false;
#else
  return !reader.plain->copies;
#endif
}

// Copies the `count` bytes at `at` into the field of `item`, as far as the
// record has room.
static void store_copies(Reader& reader, const PlainItem& item, int at,
                         int count) {
  for (int i = 0; i < count; ++i) {
    if (append_counted_field_byte(reader.plain->fields, (FieldKind)item.kind,
                                  item.index, reader.line[at + i],
                                  reader.stored) == 0)
      ++reader.stored;
  }
}

#if !defined(CMD2SCR_COMPACT)
// Stores the `count` bytes at `at` in the field of `item`, as far as the
// record has room, as store_copies does: but as a span of the line (the
// record's text), which grows the field's last run where the bytes follow
// it. No byte of a line's first piece is a zero byte or a line feed, the
// two bytes that a record takes with care.
static void store_span(Reader& reader, const PlainItem& item, int at,
                       int count) {
  CommandFields& fields = reader.plain->fields;
  int tag = field_tag((FieldKind)item.kind, item.index);
  int room = kMaxStoredBytes - reader.stored;
  if (tag < 0 || room <= 0)
    return;
  if (count > room)
    count = room;
  if (at + count > kSplitTextSize) {
    // Beyond the room of a record's text (a line read again with more
    // bytes behind it).
    store_copies(reader, item, at, count);
    return;
  }
  reader.stored += count;
  if (fields.run_count > 0) {
    FieldRun& last = fields.runs[fields.run_count - 1];
    int length = run_length(last);
    if (last.tag == tag && last.start + length == at &&
        length + count <= kMaxRunLength) {
      last.packed_length = (unsigned char)(last.packed_length + count);
      return;
    }
  }
  add_field_run(fields, tag, at, count);
}
#endif

// Adds the `count` bytes at `at` to the item being read (begun if need
// be), and to its field.
static void add_bytes(Reader& reader, FieldKind kind, int at, int count) {
  begin_item(reader, kind, at);
  PlainItem& item = reader.plain->items[reader.item];
#if !defined(CMD2SCR_COMPACT)
  if (stores_spans(reader))
    store_span(reader, item, at, count);
  else
#endif
    store_copies(reader, item, at, count);
  set_roles(reader, at, count, kRoleField);
  item.end = (unsigned char)(at + count);
  reader.item_has_bytes = true;
}

// Marks a double quote at `at`, which opens or closes a quoted stretch.
static void take_quote(Reader& reader, FieldKind kind, int at) {
  begin_item(reader, kind, at);
  reader.plain->items[reader.item].end = (unsigned char)(at + 1);
  reader.plain->role[at] = kRoleQuote;
  reader.quoted = !reader.quoted;
}

// The position behind the last byte before `end` that is no blank or tab,
// at `from` at least; the blanks and tabs behind it become spaces.
static int trim_end(Reader& reader, int from, int end) {
  while (end > from && is_blank_or_tab(reader.line[end - 1])) {
    --end;
    reader.plain->role[end] = kRoleSpace;
  }
  return end;
}

static void read_words(Reader& reader, int from, int end);

// The position of the "(" of a list that ends the text running from
// `from` to `end`: the last "(" before a ")" at the end, or a last "(" that
// nothing closes. Gives -1 when the text ends in no list.
static int final_list(const Reader& reader, int from, int end) {
  const char* line = reader.line;
  bool closed = line[end - 1] == ')';
  for (int at = end - (closed ? 2 : 1); at >= from; --at) {
    if (line[at] == '(')
      return at;
    if (line[at] == ')' && !closed)
      return -1;
  }
  return -1;
}

// Reads the text that begins behind the hyphen at `dash`, up to `end`.
// A text among the words may end in the list; one behind it may not.
static void read_text(Reader& reader, int dash, int end) {
  end_word(reader);
  reader.plain->role[dash] = kRoleTextStart;
  int from = dash + 1;
  int list = reader.mode == kReadWords ? final_list(reader, from, end) : -1;
  int text_end = trim_end(reader, from, list >= 0 ? list : end);
  while (from < text_end && is_blank_or_tab(reader.line[from]))
    reader.plain->role[from++] = kRoleSpace;
  for (int at = from; at < text_end;) {
    int width = character_width(reader, at, text_end);
    if (reader.line[at] == '"')
      take_quote(reader, kDText, at);
    else
      add_bytes(reader, kDText, at, width);
    at += width;
  }
  end_word(reader);
  if (list >= 0)
    read_words(reader, list, end);
}

// Reads words, lists and a text from `from` up to `end`.
static void read_words(Reader& reader, int from, int end) {
  PlainLine& plain = *reader.plain;
  const char* line = reader.line;
  for (int at = from; at < end;) {
    char byte = line[at];
    int width = character_width(reader, at, end);
    if (reader.quoted) {
      if (byte == '"')
        take_quote(reader, word_kind(reader), at);
      else
        add_bytes(reader, word_kind(reader), at, width);
    } else if (width == 1 ? is_separator_byte(byte)
                          : splits_words_wide(reader, at, end)) {
      end_word(reader);
      set_roles(reader, at, width, kRoleSpace);
    } else if (byte == '"') {
      take_quote(reader, word_kind(reader), at);
    } else if (reader.mode != kReadList && byte == '(') {
      end_word(reader);
      if (reader.had_list && plain.second_list < 0)
        plain.second_list = at;
      plain.role[at] = kRoleListOpen;
      reader.mode = kReadList;
    } else if (reader.mode != kReadList && byte == '-' && reader.item < 0 &&
               reader.words > 0) {
      read_text(reader, at, end);
      return;
    } else if (reader.mode == kReadList && byte == ')') {
      end_word(reader);
      plain.role[at] = kRoleListClose;
      reader.mode = kReadAfterList;
      reader.had_list = true;
    } else {
      // Where words are spans, the bytes behind it that hold nothing but
      // the word are taken with it: ASCII bytes that no branch above
      // takes (a "-" no longer can, inside the word, nor a "(" or ")").
      if (width == 1 && stores_spans(reader)) {
        while (at + width < end && is_inner_word_byte(line[at + width]))
          ++width;
      }
      add_bytes(reader, word_kind(reader), at, width);
    }
    at += width;
  }
  end_word(reader);
}

void read_plain(PlainLine& plain, const char* line, int start, int end,
                int skipped, bool cut, const LeadByteTable& lead_bytes) {
  plain.kind = kPlainBlank;
  plain.command_at = -1;
  plain.second_list = -1;
  plain.end_mark = -1;
  plain.item_count = 0;
  clear_fields(plain.fields);
  Reader reader = {&plain, line, &lead_bytes, kReadWords, false, false, -1,
                   false,  0,    0,           0,          false, 0};
  if (stores_spans(reader))
    plain.fields.text = line;
  set_roles(reader, start, end - start, kRoleUnread);
  set_roles(reader, start, skipped, kRoleByteOrderMark);
  int at = start + skipped;
  for (; at < end; ++at) {
    if (is_wide_separator(reader, at, end, false))
      plain.role[at++] = kRoleFiller;
    else if (!is_blank_or_tab(line[at]) && line[at] != '#')
      break;
    plain.role[at] = kRoleFiller;
  }
  if (at == end)
    return;
  if (line[at] == ';' || line[at] == '\'') {
    plain.kind = kPlainComment;
    return;
  }
  plain.kind = kPlainCommand;
  plain.command_at = at;
  int word_end = at + kSignatureKeyword.length;
  while (word_end < end && is_closing_mark(line[word_end]))
    ++word_end;
  reader.whole_name = end - at >= kSignatureKeyword.length &&
                      compare_nocase(line + at, kSignatureKeyword.word,
                                     kSignatureKeyword.length) == 0 &&
                      (word_end == end || is_blank_or_tab(line[word_end]) ||
                       is_wide_separator(reader, word_end, end, false));
  int text_end = trim_end(reader, at, end);
  if (!cut && text_end - at >= 2 && line[text_end - 1] == '#' &&
      is_blank_or_tab(line[text_end - 2])) {
    plain.end_mark = text_end - 1;
    plain.role[plain.end_mark] = kRoleEndMark;
    text_end = trim_end(reader, at, plain.end_mark);
  }
  read_words(reader, at, text_end);
}

int command_word_length(const char* command, int length) {
  int kept = length;
  while (kept > 0 && is_closing_mark(command[kept - 1]))
    --kept;
  return kept > 0 ? kept : length;
}

int write_plain_script(CommandFields& fields, TextStream& script) {
  char command[kFieldTextSize];
  int length = read_field(fields, kAWord, 0, command, sizeof command);
  if (length <= 0)
    return 0;
  // "EXIT." and "Club." are EXIT and CLUB with a period after them.
  int kept = command_word_length(command, length);
  if (kept < length) {
    command[kept] = 0;
    set_field(fields, kAWord, 0, command);
    length = kept;
  }
  const char* keyword = matched_keyword(fields);
  if (keyword == 0 || text_length(keyword) == length)
    return translate_line(fields, script);
  // A word that only begins with a keyword names its own subroutine.
  emit_fields(fields, script, 1, 0);
  write_text(script, script_writer::kGosubLead.text);
  write_text(script, command);
  write_text(script, "\n\n");
  return 0;
}

bool signature_is_unclear(const PlainLine& plain) {
  char command[kFieldTextSize];
  const CommandFields& fields = plain.fields;
  int length = read_field(fields, kAWord, 0, command, sizeof command);
  if (length <= 0 ||
      command_word_length(command, length) != kSignatureKeyword.length ||
      compare_nocase(command, kSignatureKeyword.word,
                     kSignatureKeyword.length) != 0)
    return false;
  return field_is_set(fields, kAWord, 2) || field_is_set(fields, kBWord, 0) ||
         field_is_set(fields, kDText, 0);
}
