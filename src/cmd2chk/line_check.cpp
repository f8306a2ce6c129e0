#include "cmd2chk/line_check.h"

#include "cmd2chk/byte_scans.h"
#include "dostext/text.h"
#include "translate/byte_classes.h"
#include "translate/tokenizer.h"
#include "translate/script_forms.h"
#include "translate/translator.h"

namespace {

// Why the readings part. Each has a message, in kMessages; causes at one
// column are reported in this order.
enum Cause : unsigned char {
  kByteOrderMark,
  kLoneCharacter,
  kCommentMark,
  kKeywordPrefix,
  kClosingMark,
  kSignatureName,
  kSignatureWords,
  kHyphenInWord,
  kDroppedParenthesis,
  kTextSeparators,
  kParenthesisInText,
  kTextAfterList,
  kSecondList,
  kWordAfterList,
  kEmptyWord,
  kTab,
  kWideSeparator,
  kQuote,
  kEndMark,
  kEndMarkKept,
  kZeroByte,
  kLoneCr,
  kLongLine,
  kLoneCrBehindCut,
  kMarkDeletes,
  kMarkedComment,
  kUnexplained,
  kNoEndCommand,  // of the file, on its last line
  kCauseCount
};

// The messages; say_part says what each "%" letter stands for.
const char* const kMessages[kCauseCount] = {
    "the file begins with a UTF-8 byte order mark, which the tool takes for "
    "part of the command word: the script gets %l; save the file without it",
    "a line of one character gives no command: \"%b\" is not translated; "
    "write a blank after it",
    "\"%b\" makes the whole line a comment: the script gets none of it; "
    "write the line without \";\" and \"'\"",
    "%w begins with %k: the script gets %l%o; choose a command word that "
    "does not begin with %k",
    "%w ends in \"%t\", which the tool keeps in the command word: the "
    "script gets %l, not %g; write the word without \"%t\"",
    "SIG has no name: the script gets SG = \"\"; write the name after SIG",
    "SIG passes one word: the script gets %s, and %p not passed; write the "
    "name as one word",
    "\"-\" starts the text in the middle of a word: the script gets %i%r; a "
    "word cannot hold \"-\", so write it without one",
    "\")\" is dropped outside a list: the script gets %i; write it without "
    "\")\"",
    "the text loses its blanks, commas and slashes: the script gets %l; "
    "write the text without them",
    "\"(\" in the text starts the list: the script gets %i; write the text "
    "without parentheses, and one list at the end",
    "a text after the list goes into the list: the script gets %l; write the "
    "text before the list",
    "a second list starts the list again: the script gets %i; write all the "
    "words in one list",
    "a word after the list goes into the list: the script gets %l; write the "
    "words before the list",
    "\"%b\" leaves an empty word: %h not passed; write %v",
    "a tab is no separator: the script gets %l; write a blank (or nothing at "
    "the line's end)",
    "\"%b\" is no separator: the script gets %l; write a blank or a comma",
    "a double quote groups nothing: the script gets %i; write the word "
    "without quotes and blanks",
    "\"#\" at the end of a command is a word: the script gets %l, and "
    "\"-ATO\" %a the line; put \"#\" first to mark the line",
    "\"#\" as the last character marks nothing: \"-ATO\" keeps the line; "
    "put \"#\" first to mark it",
    "a zero byte (<00>) ends the line for the tool: %z lost; remove the "
    "zero byte",
    "a CR without a line feed ends no line, so the tool reads on into the "
    "next: the script gets %l; save the file with CR LF line ends",
    "the line has %n characters, and the tool reads 127 bytes at a time, "
    "each part as a line of its own: %c; write at most 126 bytes on a line "
    "(a list can go over two commands)",
    "a CR without a line feed ends no line, so the tool reads on into the "
    "next: the line behind it is not translated as a line of its own; save "
    "the file with CR LF line ends",
    "\"#\" marks the line: a conversion translates it, but \"-ATO\" deletes "
    "it; put \"#\" first to mark it, else leave it out",
    "\"#\" marks this comment, and \"-ATO\" deletes it; leave \"#\" out of "
    "the comment, or put it first",
    "the script gets %x; write it in the forms that cmd2scr(1) lists",
    "no end command (EXIT, OFF or QUIT): the script gets no OWARI line; end "
    "the file with one",
};

// The first place where one cause shows.
struct Pending {
  bool found;
  unsigned char length;  // bytes that %b shows
  short item;            // the plain item it concerns, or -1
  short position;        // in the line
  short line_at;         // the byte whose field %l shows
  int column;
};

// Lines of the tool's script of one piece that find_tool_line indexes: a
// piece holds at most 64 words, each a line, and its call and empty line.
const int kToolLineIndex = 72;

// A position that the tool stored no byte from.
const unsigned char kNoTag = 0xFF;

// The state of one check_line call.
struct Diagnosis {
  CheckContext* context;
  const char* script;  // what the tool wrote for the first piece
  int part_end;        // the end of the line's first part (its first CR)
  int text_end;        // the end of the first piece's text
  int settled_item;    // an item whose later bytes went to other fields
  bool signature;      // the tool's command is SIG
  // What matters of the plain reading's first part: an end command passes
  // nothing but its word, SIG one more.
  bool only_command_word;
  bool only_first_word;
  // A long line whose list stands behind the cut: the call that its first
  // part would make with the list, when the tool's call differs from it.
  int list_behind_cut;  // the list's "(" behind the cut, or -1
  int whole_call_length;
  char whole_call[kStrayCallSize];
  // The last answer of tool_line_of: the bytes of one field come one
  // after another, and each asks for its line.
  mutable int known_tag;  // -1 for none
  mutable const char* known_line;
  // item_counts' answer for each plain item, once asked: 1 or 2 (for
  // false or true), 0 before.
  mutable unsigned char item_verdict[kMaxPlainItems];
  Pending causes[kCauseCount];
  unsigned char tag_at[kPlainRange];  // the tool's field of each byte
#if !defined(CMD2SCR_COMPACT)
  // context.plain holds the reading of a cut line's one part, as
  // read_plain_script would read it again.
  bool plain_holds_part;
  // The starts of the tool's script lines, found when first asked for:
  // each look for a field's line would read the script from its start
  // again. 0 lines before; -1 when they are more than the index holds.
  mutable int tool_line_count;
  mutable const char* tool_lines[kToolLineIndex];
#endif
};

}  // namespace

// -- The tool's reading, byte by byte -------------------------------------

// Fills `tag_at` with the field that the tool stored each byte of the
// first piece in, from context.fields, the piece's record: each run of the
// record says where its bytes stand in the piece's text.
static void map_tool_fields(Diagnosis& diagnosis) {
  const CommandFields& fields = diagnosis.context->fields;
  __builtin_memset(diagnosis.tag_at, kNoTag, sizeof diagnosis.tag_at);
  for (int i = 0; i < fields.run_count; ++i) {
    const FieldRun& run = fields.runs[i];
    int end = run.start + run_length(run);
    for (int at = run.start; at < end && at < diagnosis.text_end; ++at)
      diagnosis.tag_at[at] = run.tag;
  }
}

static FieldKind tag_kind(int tag) {
  return tag < kWordsPerList ? kAWord
         : tag == kCTextTag  ? kCText
         : tag == kDTextTag  ? kDText
                             : kBWord;
}

// -- Script lines ---------------------------------------------------------

// The length of the script line at `line`, its CR LF not counted (a
// function of this file's own, as the small build has it).
static int script_line_length(const char* line) {
#if defined(CMD2CHK_FAST_SCANS)
  return fast_script_line_length(line);
#else
  return plain_script_line_length(line);
#endif
}

// The line after `line`, or the script's end.
static const char* next_script_line(const char* line) {
  line += script_line_length(line);
  return *line != 0 ? line + 2 : line;
}

// True when the script lines at `a` and `b` hold the same bytes.
static bool same_script_line(const char* a, const char* b) {
  int length = script_line_length(a);
  return length == script_line_length(b) &&
         __builtin_memcmp(a, b, (unsigned)length) == 0;
}

// The first line of `script` that begins with the `length` bytes of
// `prefix`, or with "g", "S" or "O" (a gosub, SG or OWARI line, the line
// that says what the command does) for a null prefix; null when none does.
static const char* find_script_line(const char* script, const char* prefix,
                                    int length) {
  for (const char* line = script; *line != 0; line = next_script_line(line)) {
    if (prefix != 0 ? __builtin_memcmp(line, prefix, (unsigned)length) == 0
                    : *line == 'g' || *line == 'S' || *line == 'O')
      return line;
  }
  return 0;
}

const char* call_line(const char* script, int* length) {
  const char* line = find_script_line(script, 0, 0);
  *length = line != 0 ? script_line_length(line) : 0;
  return line;
}

// The tool's script line that holds the field with `tag`: the call line
// for the command word, the SG line for SIG's name; null when the script
// holds no such line.
static const char* find_tool_line(const Diagnosis& diagnosis, int tag);

static const char* tool_line_of(const Diagnosis& diagnosis, int tag) {
#if defined(CMD2SCR_COMPACT)
  return find_tool_line(diagnosis, tag);  // no room for the cache
#else
  if (tag != diagnosis.known_tag) {
    diagnosis.known_line = find_tool_line(diagnosis, tag);
    diagnosis.known_tag = tag;
  }
  return diagnosis.known_line;
#endif
}

#if !defined(CMD2SCR_COMPACT)
// True when `line` begins with the `length` bytes of `prefix`: a few, so
// compared here rather than by a call.
static bool begins_with(const char* line, const char* prefix, int length) {
  for (int i = 0; i < length; ++i) {
    if (line[i] != prefix[i])
      return false;
  }
  return true;
}
#endif

// find_script_line on the tool's script. A fast path of it on every
// target but DOS, whose build has no room for the index; the tests' plain
// path (CheckContext::plain_path_only) reads the script line by line.
static const char* find_tool_script_line(const Diagnosis& diagnosis,
                                         const char* prefix, int length) {
#if !defined(CMD2SCR_COMPACT)
  if (diagnosis.tool_line_count == 0 && !diagnosis.context->plain_path_only) {
    int count = 0;
    const char* line = diagnosis.script;
    for (; *line != 0 && count < kToolLineIndex; line = next_script_line(line))
      diagnosis.tool_lines[count++] = line;
    diagnosis.tool_line_count = *line == 0 ? count : -1;
  }
  if (diagnosis.tool_line_count > 0) {
    for (int i = 0; i < diagnosis.tool_line_count; ++i) {
      const char* line = diagnosis.tool_lines[i];
      if (prefix != 0 ? begins_with(line, prefix, length)
                      : *line == 'g' || *line == 'S' || *line == 'O')
        return line;
    }
    return 0;
  }
#endif
  return find_script_line(diagnosis.script, prefix, length);
}

// The tool's SG line, or 0.
static const char* find_signature_line(const Diagnosis& diagnosis) {
  return find_tool_script_line(diagnosis, script_writer::kSignatureLead.text,
                               script_writer::kSignatureLead.length);
}

static const char* find_tool_line(const Diagnosis& diagnosis, int tag) {
  FieldKind kind = tag_kind(tag);
  int index = kind == kAWord ? tag : tag - kFirstBWordTag;
  if (tag == 0)
    return find_tool_script_line(diagnosis, 0, 0);
  if (diagnosis.signature)
    return tag == 1 ? find_signature_line(diagnosis) : 0;
  // "A[12] = "": the letter, the index, the rest.
  char prefix[12];
  char* to = prefix;
  *to++ = "ABCD"[kind];
  *to++ = '[';
  if (kind == kCText || kind == kDText)
    index = 0;
  if (index >= 100)
    *to++ = (char)('0' + index / 100);
  if (index >= 10)
    *to++ = (char)('0' + index / 10 % 10);
  *to++ = (char)('0' + index % 10);
  *to++ = ']';
  return find_tool_script_line(diagnosis, prefix, (int)(to - prefix));
}

// -- Saying things --------------------------------------------------------

static void say(Diagnosis& diagnosis, const char* text) {
  put_text(diagnosis.context->out, text);
}

// Shows the bytes of the line from `from` up to `to`.
static void say_bytes(Diagnosis& diagnosis, int from, int to) {
  put_shown(diagnosis.context->out, diagnosis.context->line.bytes + from,
            to - from);
}

// Shows the script line at `line`, or `none` for a null one.
static void say_script_line(Diagnosis& diagnosis, const char* line,
                            const char* none) {
  if (line == 0)
    say(diagnosis, none);
  else
    put_shown(diagnosis.context->out, line, script_line_length(line));
}

// Says " is" after one thing, " are" after more.
static void say_verb(Diagnosis& diagnosis, int count) {
  say(diagnosis, count > 1 ? " are" : " is");
}

// Says the separator before item `said` of `count`.
static void say_separator(Diagnosis& diagnosis, int said, int count) {
  if (said > 0)
    say(diagnosis, said + 1 == count ? " and " : ", ");
}

// Says the tool's script lines for the fields that plain item `item` went
// to, in order ("A[2] = "FILE" and D[0] = "01.LZH""), or "nothing of it".
static void say_item_lines(Diagnosis& diagnosis, int item) {
  const PlainItem& plain = diagnosis.context->plain.items[item];
  const char* lines[8];
  int count = 0;
  for (int at = plain.start; at < plain.end && count < 8; ++at) {
    int tag = diagnosis.tag_at[at];
    const char* line = tag != kNoTag ? tool_line_of(diagnosis, tag) : 0;
    if (line != 0 && (count == 0 || lines[count - 1] != line))
      lines[count++] = line;
  }
  for (int i = 0; i < count; ++i) {
    say_separator(diagnosis, i, count);
    say_script_line(diagnosis, lines[i], "");
  }
  if (count == 0)
    say(diagnosis, "nothing of it");
}

// One past the highest index of a set word in the tool's list `kind`, or
// 0: the lists below need look no further. One pass over the record's
// runs, not over every index a list may have; DOS, which has no room for
// the code, looks at every index.
static int set_words_end(const CommandFields& fields, FieldKind kind) {
#if defined(CMD2SCR_COMPACT)
  (void)fields;
  (void)kind;
  return kWordsPerList;
#else
  int end = 0;
  for (int i = 0; i < fields.run_count; ++i) {
    int tag = fields.runs[i].tag;
    if (tag_kind(tag) != kind)
      continue;
    int index = kind == kAWord ? tag : tag - kFirstBWordTag;
    if (index >= end)
      end = index + 1;
  }
  return end;
#endif
}

// Says the words of the tool's list `kind` from `first` on that are set,
// separated by `separator`, or by ", " and " and " when it is null. Gives
// how many it said.
static int say_tool_words(Diagnosis& diagnosis, FieldKind kind, int first,
                          const char* separator) {
  const CommandFields& fields = diagnosis.context->fields;
  int count = 0;
  int end = set_words_end(fields, kind);
  for (int index = first; index < end; ++index)
    count += field_is_set(fields, kind, index);
  int said = 0;
  char word[kFieldTextSize];
  for (int index = first; said < count; ++index) {
    int length = read_field(fields, kind, index, word, sizeof word);
    if (length <= 0)
      continue;
    if (separator != 0 && said > 0)
      say(diagnosis, separator);
    if (separator == 0)
      say_separator(diagnosis, said, count);
    put_shown(diagnosis.context->out, word, length);
    ++said;
  }
  return said;
}

// The first empty word of the tool's list `kind` from `first` on that has
// a set word behind it, or -1: the script gets each list up to its first
// empty word, so the words behind it are lost.
static int hiding_empty_word(const CommandFields& fields, FieldKind kind,
                             int first) {
  int empty = -1;
  int end = set_words_end(fields, kind);
  for (int index = first; index < end; ++index) {
    if (!field_is_set(fields, kind, index)) {
      if (empty < 0)
        empty = index;
    } else if (empty >= 0) {
      return empty;
    }
  }
  return -1;
}

// True for a byte that ends a word for a person.
static bool ends_word(char byte) {
  return byte == ' ' || byte == '\t' || byte == ',' || byte == '/' ||
         byte == '(' || byte == ')' || byte == '\r' || byte == 0;
}

// Says what the cut of a long line does: the word that it cuts (plain
// item `item`, or none for -1), and what the rest of the line gives.
static void say_cut(Diagnosis& diagnosis, int item) {
  CheckContext& context = *diagnosis.context;
  const LineState& line = context.line;
  const int cut = kMaxPieceLength;
  int kept = line.length < kLineKeep ? line.length : kLineKeep;
  if (item >= 0) {
    int start = context.plain.items[item].start;
    bool in_double = false;
    for (int at = start; at < cut; ++at)
      in_double = !in_double && is_double_lead(context, line.bytes[at]);
    if (in_double) {
      say(diagnosis, "a double-byte character is cut in two, and ");
    } else {
      int end = cut;
      while (end < kept && !ends_word(line.bytes[end]))
        ++end;
      say(diagnosis, "\"");
      say_bytes(diagnosis, start, end);
      say(diagnosis, "\" is cut in two, and ");
    }
  }
  int rest = cut;
  while (rest < kept && (line.bytes[rest] == ' ' || line.bytes[rest] == '\t'))
    ++rest;
  int end = kept < rest + 32 ? kept : rest + 32;
  say(diagnosis, "\"");
  say_bytes(diagnosis, rest, end);
  say(diagnosis, end < line.length ? "...\"" : "\"");
  if (line.strays == 0) {
    say(diagnosis, " is lost");
    return;
  }
  say(diagnosis, " gives a command of its own, ");
  put_shown(context.out, line.stray_call, line.stray_call_length);
  if (line.strays > 1)
    put_pattern(context.out, ", and %d more", "", line.strays - 1);
  if (diagnosis.list_behind_cut >= 0)
    say(diagnosis,
        line.strays > 1 ? ", which get the list" : ", which gets the list");
  if (diagnosis.whole_call_length > 0) {
    say(diagnosis, "; the first part calls ");
    say_script_line(diagnosis, find_tool_script_line(diagnosis, 0, 0),
                    "nothing");
    say(diagnosis, ", not ");
    put_shown(context.out, diagnosis.whole_call, diagnosis.whole_call_length);
  }
}

// Writes the script that the plain reading in context.plain asks for into
// context.plain_script, through a stream of the name `name`, and gives it.
static const CaptureBuffer& capture_plain_script(CheckContext& context,
                                                 const char* name) {
  CaptureBuffer& script = context.plain_script;
  clear_capture(script);
  context.capture->target = &script;
  open_for_writing(context.script, *context.capture, name);
  write_plain_script(context.plain.fields, context.script);
  close_file(context.script);
  return script;
}

// For a long line whose list stands behind the cut: notes the call that
// its first part would make with the list, when the tool's differs. The
// first part is read again with a list of one word behind it, in
// context.plain, which the caller reads again after.
static void look_at_list_behind_cut(Diagnosis& diagnosis, int cut_word) {
  CheckContext& context = *diagnosis.context;
  const LineState& line = context.line;
  diagnosis.list_behind_cut = -1;
  diagnosis.whole_call_length = 0;
  int kept = line.length < kLineKeep ? line.length : kLineKeep;
  for (int at = kMaxPieceLength; at < kept; ++at) {
    if (line.bytes[at] == '(') {
      diagnosis.list_behind_cut = at;
      break;
    }
  }
  if (diagnosis.list_behind_cut < 0 || context.plain.kind != kPlainCommand)
    return;
  static const char kList[] = " (X)";
  const int list_length = sizeof kList - 1;
  char joined[kPlainRange + kFieldReadSlack];  // the words are spans of it
  int length = cut_word >= 0 ? cut_word : diagnosis.text_end;
  if (length > kPlainRange - list_length)
    length = kPlainRange - list_length;
  for (int i = 0; i < length; ++i)
    joined[i] = line.bytes[i];
  for (int i = 0; i < list_length; ++i)
    joined[length + i] = kList[i];
  read_plain(context.plain, joined, 0, length + list_length,
             line.byte_order_mark, false, context.lead_bytes);
#if !defined(CMD2SCR_COMPACT)
  diagnosis.plain_holds_part = false;
#endif
  const CaptureBuffer& script = capture_plain_script(context, "joined");
  int call_length;
  const char* call = call_line(script.bytes, &call_length);
  const char* tool_call = find_tool_script_line(diagnosis, 0, 0);
  if (call == 0 || tool_call == 0 || same_script_line(call, tool_call))
    return;
  if (call_length > kStrayCallSize)
    call_length = kStrayCallSize;
  for (int i = 0; i < call_length; ++i)
    diagnosis.whole_call[i] = call[i];
  diagnosis.whole_call_length = call_length;
}

// The end of the first part's bytes that a zero byte at `zero` cuts off:
// the first CR behind it, or the first piece's end.
static int zero_cut_end(const Diagnosis& diagnosis, int zero) {
  const LineState& line = diagnosis.context->line;
  int first = line.length < kMaxPieceLength ? line.length : kMaxPieceLength;
  int end = zero;
  while (end < first && line.bytes[end] != '\r')
    ++end;
  return end;
}

// Says what a zero byte at `zero` cuts off: "\"READ\" is".
static void say_zero_cut(Diagnosis& diagnosis, int zero) {
  const char* bytes = diagnosis.context->line.bytes;
  int end = zero_cut_end(diagnosis, zero);
  int from = zero;
  while (from < end &&
         (bytes[from] == 0 || bytes[from] == ' ' || bytes[from] == '\t'))
    ++from;
  int shown = end < from + 32 ? end : from + 32;
  say(diagnosis, "\"");
  say_bytes(diagnosis, from, shown);
  say(diagnosis, shown < end ? "...\" is" : "\" is");
}

// True when the script of the line's first part would differ without its
// zero bytes, which a reader does not see, or would be a SIG line with more
// than its name, or would end in the "#" that marks it for "-ATO" (which
// reads a part's text up to a zero byte too): then the zero byte at
// diagnosis.text_end cuts off something. Reads the part again into
// context.plain, which the caller reads again after.
static bool zero_changes_script(Diagnosis& diagnosis, bool cut) {
  CheckContext& context = *diagnosis.context;
  const LineState& line = context.line;
  int end = zero_cut_end(diagnosis, diagnosis.text_end);
  char joined[kPlainRange + kFieldReadSlack];  // the words are spans of it
  int length = 0;
  for (int at = 0; at < end; ++at) {
    char byte = line.bytes[at];
    // A reader takes a ";" or "'" behind the zero byte and a blank for a
    // comment; inside a word ("Don't") it is part of the word.
    if (at > diagnosis.text_end && (byte == ';' || byte == '\'') &&
        (length == 0 || joined[length - 1] == ' ' ||
         joined[length - 1] == '\t'))
      break;
    if (byte != 0)
      joined[length++] = byte;
  }
  read_plain(context.plain, joined, 0, length, line.byte_order_mark,
             cut && end == kMaxPieceLength, context.lead_bytes);
#if !defined(CMD2SCR_COMPACT)
  diagnosis.plain_holds_part = false;
#endif
  const CaptureBuffer& script = capture_plain_script(context, "unzeroed");
  return !texts_equal(script.bytes, diagnosis.script) ||
         signature_is_unclear(context.plain) || context.plain.end_mark >= 0;
}

// Says the first line in which the two scripts differ: what the tool
// writes, and what the line seems to ask for.
static void say_first_difference(Diagnosis& diagnosis) {
  const char* tool = diagnosis.script;
  const char* plain = diagnosis.context->plain_script.bytes;
  while (*tool != 0 && *plain != 0 && same_script_line(tool, plain)) {
    tool = next_script_line(tool);
    plain = next_script_line(plain);
  }
  say_script_line(diagnosis, *tool != 0 ? tool : 0, "nothing");
  say(diagnosis, " where the line reads as ");
  say_script_line(diagnosis, *plain != 0 ? plain : 0, "nothing");
}

// True when "-ATO" deletes the line's first part, by the test of
// line_mark.h.
static bool first_part_marked(const Diagnosis& diagnosis) {
  LineMarkScan scan;
  start_mark_scan(scan);
  scan_characters(scan, diagnosis.context->line.bytes, diagnosis.part_end);
  return line_is_marked(scan);
}

// Says what one "%" letter of a message stands for.
static void say_part(Diagnosis& diagnosis, const Pending& pending,
                     char letter) {
  CheckContext& context = *diagnosis.context;
  const PlainLine& plain = context.plain;
  int at = pending.position;
  char word[kFieldTextSize];
  switch (letter) {
    case 'b':  // the bytes at the cause
      say_bytes(diagnosis, at, at + pending.length);
      return;
    case 'l': {  // the line of the field the byte went to, or the call
      int tag = diagnosis.tag_at[pending.line_at];
      const char* line = tag != kNoTag ? tool_line_of(diagnosis, tag) : 0;
      if (line == 0)
        line = find_tool_script_line(diagnosis, 0, 0);
      say_script_line(diagnosis, line, "nothing of the line");
      return;
    }
    case 'i':  // the lines that the cause's item went to
      say_item_lines(diagnosis, pending.item);
      return;
    case 'r': {  // the rest of a word behind a hyphen, where nothing shows
      const PlainItem& item = plain.items[pending.item];
      for (int i = at + 1; i < item.end; ++i) {
        int tag = diagnosis.tag_at[i];
        if (tag != kNoTag && tool_line_of(diagnosis, tag) != 0)
          return;
      }
      say(diagnosis, ", and the rest of the word is lost");
      return;
    }
    case 'w':  // the command word
      put_shown(context.out, word,
                read_field(context.fields, kAWord, 0, word, sizeof word));
      return;
    case 'k':  // the keyword it begins with
      say(diagnosis, matched_keyword(context.fields));
      return;
    case 'o':  // what an end command does besides
      if (*find_tool_script_line(diagnosis, 0, 0) == 'O')
        say(diagnosis, " and no line after it is translated");
      return;
    case 's':  // the SG line
      say_script_line(diagnosis, find_signature_line(diagnosis), "");
      return;
    case 'p': {  // the words that SIG does not pass
      int count = plain.item_count - pending.item;
      for (int i = 0; i < count; ++i) {
        say_separator(diagnosis, i, count);
        const PlainItem& item = plain.items[pending.item + i];
        say_bytes(diagnosis, item.start, item.end);
      }
      say_verb(diagnosis, count);
      return;
    }
    case 'h': {  // the words an empty word hides
      FieldKind kind = (FieldKind)pending.item;
      int empty = hiding_empty_word(context.fields, kind, kind == kAWord);
      say_verb(diagnosis, say_tool_words(diagnosis, kind, empty, 0));
      return;
    }
    case 'v': {  // the list to write instead
      FieldKind kind = (FieldKind)pending.item;
      if (kind == kBWord)
        say(diagnosis, "(");
      say_tool_words(diagnosis, kind, kind == kAWord,
                     kind == kAWord ? " " : ",");
      if (kind == kBWord)
        say(diagnosis, ")");
      return;
    }
    case 't': {  // the marks that end the command word
      int length = read_field(context.fields, kAWord, 0, word, sizeof word);
      int kept = command_word_length(word, length);
      put_shown(context.out, word + kept, length - kept);
      return;
    }
    case 'g':  // the call that the line reads as
      say_script_line(diagnosis,
                      find_script_line(context.plain_script.bytes, 0, 0),
                      "nothing");
      return;
    case 'z':  // what a zero byte cuts off
      say_zero_cut(diagnosis, at);
      return;
    case 'a':  // what "-ATO" does with the part
      say(diagnosis, first_part_marked(diagnosis) ? "deletes" : "keeps");
      return;
    case 'n': put_number(context.out, context.line.characters); return;
    case 'c': say_cut(diagnosis, pending.item); return;
    default:  // 'x'
      say_first_difference(diagnosis);
      return;
  }
}

// The first "%" of a message from `text` on, or `end`. The C library's
// search natively; DOS has none, and reads a byte at a time.
static const char* next_mark(const char* text, const char* end) {
#if !defined(CMD2SCR_COMPACT)
  const void* mark = __builtin_memchr(text, '%', (unsigned long)(end - text));
  return mark != 0 ? (const char*)mark : end;
#else
  while (text < end && *text != '%')
    ++text;
  return text;
#endif
}

// Writes the finding for `cause`.
static void report(Diagnosis& diagnosis, int cause) {
  CheckContext& context = *diagnosis.context;
  const Pending& pending = diagnosis.causes[cause];
  begin_finding(context, context.line.number, pending.column);
  const char* text = kMessages[cause];
  const char* end = text + text_length(text);
  for (;;) {
    const char* at = next_mark(text, end);
    put_bytes(context.out, text, (int)(at - text));
    if (at == end)
      break;
    say_part(diagnosis, pending, at[1]);
    text = at + 2;
  }
  end_finding(context);
}

// -- Finding the causes ---------------------------------------------------

// Notes `cause` at `position` unless it was noted already: `item` is the
// plain item it concerns (or what the cause needs besides), `length` the
// bytes to show.
static void note(Diagnosis& diagnosis, int cause, int position, int item,
                 int length) {
  Pending& pending = diagnosis.causes[cause];
  if (pending.found)
    return;
  pending.found = true;
  pending.column = column_at(*diagnosis.context, position);
  pending.position = (short)position;
  pending.line_at = (short)position;
  pending.item = (short)item;
  pending.length = (unsigned char)length;
}

// True when the tool stored the byte at `at` in a field that its script
// shows.
static bool stored_and_shown(const Diagnosis& diagnosis, int at) {
  int tag = diagnosis.tag_at[at];
  return tag != kNoTag && tool_line_of(diagnosis, tag) != 0;
}

// True when the plain reading's script holds plain item `item`, and the
// tool's script shows the first field the item went to (or it went to
// none): the item is part of what differs.
static bool find_item_counts(const Diagnosis& diagnosis, int item);

static bool item_counts(const Diagnosis& diagnosis, int item) {
#if defined(CMD2SCR_COMPACT)
  return find_item_counts(diagnosis, item);  // no room for the cache
#else
  // Asked for each byte of the item, and the answer stays the same.
  unsigned char& verdict = diagnosis.item_verdict[item];
  if (verdict == 0)
    verdict = find_item_counts(diagnosis, item) ? 2 : 1;
  return verdict == 2;
#endif
}

static bool find_item_counts(const Diagnosis& diagnosis, int item) {
  const PlainItem& plain = diagnosis.context->plain.items[item];
  if ((diagnosis.only_command_word && plain.index > 0) ||
      (diagnosis.only_first_word && plain.index > 1) ||
      ((diagnosis.only_command_word || diagnosis.only_first_word) &&
       plain.kind != kAWord))
    return false;
  for (int at = plain.start; at < plain.end; ++at) {
    if (diagnosis.tag_at[at] != kNoTag)
      return stored_and_shown(diagnosis, at);
  }
  return true;
}

// The causes that the byte at `at` of the first part shows.
static void look_at_byte(Diagnosis& diagnosis, int at) {
  const PlainLine& plain = diagnosis.context->plain;
  char byte = diagnosis.context->line.bytes[at];
  int tag = diagnosis.tag_at[at];
  int item = plain.item_at[at];
  int role = plain.role[at];
  if (role == kRoleField) {
    if (item == diagnosis.settled_item || !item_counts(diagnosis, item))
      return;
    ByteClass found = byte_class(byte);
    if (tag != kNoTag) {
      if (plain.items[item].kind == kAWord && tag_kind(tag) == kBWord)
        note(diagnosis, kWordAfterList, plain.items[item].start, item, 0);
    } else if (found == kHyphen || found == kOpen) {
      // A "(" or a "-" sends the rest of the item to other fields, where
      // what happens to it is no longer its own matter.
      note(diagnosis, found == kHyphen ? kHyphenInWord : kParenthesisInText, at,
           item, 0);
      diagnosis.settled_item = item;
    } else if (found == kClose) {
      note(diagnosis, kDroppedParenthesis, at, item, 0);
    } else if (plain.items[item].kind == kDText &&
               (found == kBlank || found == kSplit) &&
               tag_kind(diagnosis.tag_at[plain.items[item].start]) == kDText) {
      note(diagnosis, kTextSeparators, at, item, 0);
      diagnosis.causes[kTextSeparators].line_at = plain.items[item].start;
    }
    return;
  }
  if (role == kRoleListOpen && at == plain.second_list) {
    int next = 0;
    while (next < plain.item_count && plain.items[next].start < at)
      ++next;
    if (next < plain.item_count)
      note(diagnosis, kSecondList, at, next, 0);
    return;
  }
  if (!stored_and_shown(diagnosis, at))
    return;
  switch (role) {
    case kRoleQuote:
      if (item_counts(diagnosis, item))
        note(diagnosis, kQuote, at, item, 0);
      return;
    case kRoleSpace:
    case kRoleFiller:
      // A blank or "#" before the command word reaches a field only behind
      // a byte order mark, which says so.
      if (byte == '\t')
        note(diagnosis, kTab, at, -1, 0);
      else if (byte != ' ' && byte != '#')
        note(diagnosis, kWideSeparator, at, -1, 2);
      return;
    case kRoleTextStart: note(diagnosis, kTextAfterList, at, -1, 0); return;
    case kRoleEndMark: note(diagnosis, kEndMark, at, -1, 0); return;
    default: return;
  }
}

// Notes where the separators stand that leave an empty word in the tool's
// list `kind`: the bytes the tool stored nothing of in front of the first
// word that the empty one hides.
static void look_for_empty_word(Diagnosis& diagnosis, FieldKind kind) {
  const CommandFields& fields = diagnosis.context->fields;
  int hidden = hiding_empty_word(fields, kind, kind == kAWord);
  if (hidden < 0)
    return;
  while (!field_is_set(fields, kind, hidden))
    ++hidden;
  int tag = field_tag(kind, hidden);
  int at = 0;
  while (at < diagnosis.text_end && diagnosis.tag_at[at] != tag)
    ++at;
  int start = at;
  while (start > 0 && diagnosis.tag_at[start - 1] == kNoTag)
    --start;
  note(diagnosis, kEmptyWord, start, kind, at - start);
}

// A command word that begins with a keyword is taken for it; that matters
// where it changes what the command does.
static void look_at_command_word(Diagnosis& diagnosis) {
  CheckContext& context = *diagnosis.context;
  char tool_word[kFieldTextSize];
  char plain_word[kFieldTextSize];
  read_field(context.fields, kAWord, 0, tool_word, sizeof tool_word);
  read_field(context.plain.fields, kAWord, 0, plain_word, sizeof plain_word);
  const char* keyword = matched_keyword(context.fields);
  const char* tool_call = find_tool_script_line(diagnosis, 0, 0);
  const char* plain_call = find_script_line(context.plain_script.bytes, 0, 0);
  if (!texts_equal(tool_word, plain_word) || tool_call == 0 ||
      (plain_call != 0 && same_script_line(tool_call, plain_call)))
    return;
  int length = text_length(tool_word);
  if (command_word_length(tool_word, length) < length)
    note(diagnosis, kClosingMark, context.plain.command_at, -1, 0);
  else if (keyword != 0 && length > text_length(keyword))
    note(diagnosis, kKeywordPrefix, context.plain.command_at, -1, 0);
}

// SIG passes one word, and needs one.
static void look_at_signature(Diagnosis& diagnosis) {
  const PlainLine& plain = diagnosis.context->plain;
  // Where the tool calls no SIG (behind a byte order mark) the script gets
  // no name to speak of.
  if (!diagnosis.signature || !signature_is_unclear(plain))
    return;
  int i = 0;
  while (i < plain.item_count && plain.items[i].kind == kAWord &&
         plain.items[i].index < 2)
    ++i;
  if (!field_is_set(plain.fields, kAWord, 1))
    note(diagnosis, kSignatureName, plain.command_at, -1, 0);
  else if (i < plain.item_count)
    note(diagnosis, kSignatureWords, plain.items[i].start, i, 0);
}

// Notes the causes that the first part of the line shows, once its
// readings differ; `status` is tokenize_line's result for the first piece.
static void look_for_causes(Diagnosis& diagnosis, int status) {
  CheckContext& context = *diagnosis.context;
  const PlainLine& plain = context.plain;
  if (context.line.byte_order_mark > 0 && stored_and_shown(diagnosis, 0))
    note(diagnosis, kByteOrderMark, 0, -1, 0);
  if (plain.kind != kPlainCommand)
    return;
  char command[kFieldTextSize];
  int length = read_field(plain.fields, kAWord, 0, command, sizeof command);
  const char* keyword = matched_keyword(plain.fields);
  if (keyword != 0 &&
      text_length(keyword) == command_word_length(command, length)) {
    diagnosis.only_first_word =
        texts_equal(keyword, script_writer::kSignatureKeyword.word);
    diagnosis.only_command_word = script_writer::is_end_keyword(keyword);
  }
  if (status == 1) {
    if (stored_bytes(context.fields) > 0)
      note(diagnosis, kCommentMark, context.fields.ignored_at, -1, 1);
    return;
  }
  if (stored_bytes(context.fields) == 0) {
    note(diagnosis, kLoneCharacter, plain.command_at, -1, 1);
    return;
  }
  look_at_signature(diagnosis);
  for (int at = 0; at < diagnosis.part_end; ++at)
    look_at_byte(diagnosis, at);
  if (!diagnosis.only_command_word) {
    look_for_empty_word(diagnosis, kAWord);
    if (!diagnosis.only_first_word)
      look_for_empty_word(diagnosis, kBWord);
  }
  look_at_command_word(diagnosis);
}

// -- Lines that both readings read alike -----------------------------------
//
// Most lines are words of letters and digits with blanks between them. Of
// such a line the plain reading gives the tool's own record, so both write
// one script, and the comparison below could find nothing: reads_plainly
// tells such a line from its bytes alone, and check_line compares no
// readings of it.
// This is a fast path of the comparison, used on every target but DOS,
// whose build (CMD2SCR_COMPACT) has no room for it; the comparison stays
// the rule, and the tests check both against each other natively
// (CheckContext::plain_path_only sends every line through the comparison).
// translate_piece asks it too, and writes no script of a line that passes.
// Only what both readings take alike passes: a comment or a blank line
// without a CR or a zero byte, SIG alone or with one name of word bytes,
// or a command word of word bytes (more than one, when nothing follows
// it) that is a whole keyword or none, followed by words of word bytes,
// each behind a run of blanks or one comma or slash between word bytes,
// at most one text of one word ("-" and word bytes, behind a blank,
// before the list), and at most one list, "(" behind a blank, ")" last.
// A word byte is any printable ASCII byte but the ones that either
// reading takes for more; a "#" may stand among them but not last, a
// closing mark not at the command word's end.

#if !defined(CMD2SCR_COMPACT)
enum PlainByte : unsigned char {
  kOtherByte,  // anything this test does not take
  kWordByte,
  kBlankByte,
  kSplitByte,  // a comma or a slash
  kOpenByte,
  kCloseByte,
  kHyphenByte,
};

// What byte `code` is to reads_plainly: its class for the tokenizer,
// where that is the plain reading's too. Of the bytes the tokenizer
// stores, a double quote groups for a person, and the control and
// non-ASCII bytes (a tab, a CR, a double-byte character) are more than a
// word's byte to one reading or the other; a ";" or "'" makes a comment
// for the tool.
constexpr PlainByte plain_byte_of(int code) {
  switch (kByteClasses.of[code]) {
    case kPlain:
      return code > ' ' && code < 0x7F && code != '"' ? kWordByte : kOtherByte;
    case kBlank: return kBlankByte;
    case kSplit: return kSplitByte;
    case kOpen: return kOpenByte;
    case kClose: return kCloseByte;
    case kHyphen: return kHyphenByte;
    default:  // a comment mark, a line feed, the zero byte
      return kOtherByte;
  }
}

// plain_byte_of for every byte, made from the byte class table when the
// program is compiled: one look-up a byte.
constexpr ByteTable<PlainByte> kPlainBytes = make_byte_table(plain_byte_of);

static PlainByte plain_byte(char byte) {
  return kPlainBytes.of[(unsigned char)byte];
}

// True when the line is a comment or blank that both readings leave out.
static bool comment_reads_plainly(const char* bytes, int at, int length) {
  for (; at < length; ++at) {
    if (bytes[at] == '\r' || bytes[at] == 0)
      return false;
  }
  return true;
}

// True when the words from `at` on, behind the command word, read alike.
static bool words_read_plainly(const char* bytes, int at, int length) {
  bool in_list = false;
  bool listed = false;
  bool text = false;  // a text of one word was read
  int words = 1;
  while (at < length) {
    switch (plain_byte(bytes[at])) {
      case kWordByte:
        do
          ++at;
        while (at < length && plain_byte(bytes[at]) == kWordByte);
        break;
      case kBlankByte:
        while (at < length && bytes[at] == ' ')
          ++at;
        if (at == length || (text && !in_list && bytes[at] != '('))
          return false;  // blanks at the end, or a text of more words
        ++words;
        break;
      case kHyphenByte:
        // A text of one word, behind a blank and before the list.
        if (text || in_list || listed || bytes[at - 1] != ' ' ||
            at + 1 == length || plain_byte(bytes[at + 1]) != kWordByte)
          return false;
        for (++at; at < length && plain_byte(bytes[at]) == kWordByte;)
          ++at;
        text = true;
        break;
      case kSplitByte:
        if ((text && !in_list) || plain_byte(bytes[at - 1]) != kWordByte ||
            at + 1 == length || plain_byte(bytes[at + 1]) != kWordByte)
          return false;
        ++words;
        ++at;
        break;
      case kOpenByte:
        if (in_list || listed || bytes[at - 1] != ' ' || at + 1 == length ||
            plain_byte(bytes[at + 1]) != kWordByte)
          return false;
        in_list = true;
        ++at;
        break;
      case kCloseByte:
        if (!in_list || at + 1 != length ||
            plain_byte(bytes[at - 1]) != kWordByte)
          return false;
        in_list = false;
        listed = true;
        ++at;
        break;
      default: return false;
    }
  }
  return !in_list && words < kWordsPerList - 4 && bytes[length - 1] != '#';
}

// True when what stands from `at` on behind SIG reads alike: nothing, or
// one name of word bytes behind blanks, which both readings pass whole.
static bool name_reads_plainly(const char* bytes, int at, int length) {
  if (at == length)
    return true;
  while (at < length && bytes[at] == ' ')
    ++at;
  int name = at;
  while (at < length && plain_byte(bytes[at]) == kWordByte)
    ++at;
  return at == length && at > name && bytes[length - 1] != '#';
}

bool reads_plainly(const LineState& line) {
  int length = line.length;
  if (line.pieces != 1 || length >= kMaxPieceLength ||
      line.byte_order_mark != 0)
    return false;
  const char* bytes = line.bytes;
  int at = 0;
  while (at < length && is_leading_filler(bytes[at]))
    ++at;
  if (at < length && (bytes[at] == ';' || bytes[at] == '\''))
    return comment_reads_plainly(bytes, at, length);
  if (at == length)
    return comment_reads_plainly(bytes, 0, length);
  int command = at;
  while (at < length && plain_byte(bytes[at]) == kWordByte)
    ++at;
  int command_length = at - command;
  // A line of one character gives no command at all.
  if (command_length == 0 || is_closing_mark(bytes[at - 1]) ||
      (command_length == 1 && at == length))
    return false;
  if (line.keyword_length != 0 && line.keyword_length != command_length)
    return false;
  return line.signature ? name_reads_plainly(bytes, at, length)
                        : words_read_plainly(bytes, at, length);
}

#endif  // !CMD2SCR_COMPACT

// -- The two readings -----------------------------------------------------

// Writes the plain reading's script for every part of the first piece into
// context.plain_script; a part ends at a CR. Leaves the last part read in
// context.plain and gives the end of the first part.
static int read_plain_script(Diagnosis& diagnosis, bool cut) {
  CheckContext& context = *diagnosis.context;
  const LineState& line = context.line;
  context.capture->target = &context.plain_script;
  open_for_writing(context.script, *context.capture, "plain");
  int first_end = -1;
  int start = 0;
  for (int at = 0;; ++at) {
    if (at < diagnosis.text_end && line.bytes[at] != '\r')
      continue;
    if (first_end < 0)
      first_end = at;
#if !defined(CMD2SCR_COMPACT)
    // Read already (natively; the tests' plain path reads it again).
    bool read = start == 0 && at == diagnosis.text_end && cut &&
                diagnosis.plain_holds_part && !context.plain_path_only;
#else
    const bool read = false;  // no room for the code
#endif
    if (!read)
      read_plain(context.plain, line.bytes, start, at,
                 start == 0 ? line.byte_order_mark : 0,
                 cut && at == diagnosis.text_end, context.lead_bytes);
    // The script is written from a copy, in the tool's record, which is
    // split again before the causes read it: the plain reading's record
    // stays as read, so a line of one part need not be read again.
    context.fields = context.plain.fields;
    write_plain_script(context.fields, context.script);
    if (at >= diagnosis.text_end)
      break;
    start = at + 1;
  }
  close_file(context.script);
  return first_end;
}

static void compare_readings(Diagnosis& diagnosis);
static void report_in_order(Diagnosis& diagnosis);

void check_line(CheckContext& context) {
  LineState& line = context.line;
  bool compare = !line.after_end;
#if !defined(CMD2SCR_COMPACT)
  if (compare && !context.plain_path_only &&
      (line.read_plainly || reads_plainly(line)))
    compare = false;
#endif
  // Most lines read alike and carry no mark: nothing to say of them.
  if (!compare && line.unmeant_mark == 0 && !line.no_end_behind)
    return;
  Diagnosis diagnosis;
  __builtin_memset(&diagnosis, 0, sizeof diagnosis);
  diagnosis.context = &context;
  diagnosis.script = context.tool_script.bytes;
  diagnosis.settled_item = -1;
  diagnosis.known_tag = -1;
  if (line.unmeant_mark > 0) {
    Pending& pending =
        diagnosis
            .causes[line.unmeant_in_comment ? kMarkedComment : kMarkDeletes];
    pending.found = true;
    pending.column = line.unmeant_mark;
  }
  if (line.no_end_behind) {
    diagnosis.causes[kNoEndCommand].found = true;
    diagnosis.causes[kNoEndCommand].column = 1;
  }
  if (compare)
    compare_readings(diagnosis);
  report_in_order(diagnosis);
}

// Compares the two readings of the line, and notes the causes where they
// part.
static void compare_readings(Diagnosis& diagnosis) {
  CheckContext& context = *diagnosis.context;
  LineState& line = context.line;
  context.plain.copies = context.plain_path_only;
  int first = line.length < kMaxPieceLength ? line.length : kMaxPieceLength;
  // A zero byte ends the first piece's text, its first CR the first part
  // (the small build keeps its loops: a call would cost it code).
#if defined(CMD2CHK_FAST_SCANS)
  int text_end = fast_byte_at(line.bytes, 0, first);
#else
  int text_end = 0;
  while (text_end < first && line.bytes[text_end] != 0)
    ++text_end;
#endif
  diagnosis.text_end = text_end;
  bool cut = line.length > kMaxPieceLength;
#if defined(CMD2CHK_FAST_SCANS)
  int part_end = fast_byte_at(line.bytes, '\r', text_end);
#else
  int part_end = 0;
  while (part_end < text_end && line.bytes[part_end] != '\r')
    ++part_end;
#endif
  // The readings that need a script of their own come first: they write it
  // where the plain reading's script goes next.
  diagnosis.list_behind_cut = -1;
  if (cut && part_end == text_end) {
    read_plain(context.plain, line.bytes, 0, text_end, line.byte_order_mark,
               true, context.lead_bytes);
    // A word cut at the piece's end, where the first part reaches it (a
    // zero byte may end its text before: the roles behind are not read).
    const int last = kMaxPieceLength - 1;
    int cut_word = text_end > last && context.plain.role[last] == kRoleField &&
                           !ends_word(line.bytes[last + 1])
                       ? context.plain.items[context.plain.item_at[last]].start
                       : -1;
#if !defined(CMD2SCR_COMPACT)
    diagnosis.plain_holds_part = true;
#endif
    look_at_list_behind_cut(diagnosis, cut_word);
  }
  // A zero byte ends the piece's text; what stands behind it is lost.
  bool zero_cuts = text_end < first && part_end == text_end &&
                   zero_changes_script(diagnosis, cut);
  diagnosis.part_end = read_plain_script(diagnosis, cut);
  bool long_line =
      cut && (line.strays > 0 ||
              (line.rest_has_text && context.plain.kind != kPlainComment));
  bool differs = long_line || zero_cuts ||
                 !scripts_equal(diagnosis.script, context.plain_script.bytes);
  if (zero_cuts)
    note(diagnosis, kZeroByte, text_end, -1, 0);
  if (diagnosis.part_end < text_end)  // the plain reading holds the last part
    read_plain(context.plain, line.bytes, 0, diagnosis.part_end,
               line.byte_order_mark, false, context.lead_bytes);
  // A lone CR behind the cut, before a command: no line begins there.
  if (cut && diagnosis.part_end == text_end && line.rest_cr_command) {
    Pending& pending = diagnosis.causes[kLoneCrBehindCut];
    pending.found = true;
    pending.column = line.rest_cr_column;
    differs = true;
  }
  // A "#" meant as the line's mark that "-ATO" does not take for one.
  int end_mark = context.plain.end_mark;
  if (end_mark >= 0 && !first_part_marked(diagnosis))
    note(diagnosis, kEndMarkKept, end_mark, -1, 0);
  if (differs || signature_is_unclear(context.plain)) {
    int status = tokenize_line(line.first_piece.text, context.fields);
    const char* keyword = matched_keyword(context.fields);
    diagnosis.signature =
        keyword != 0 &&
        texts_equal(keyword, script_writer::kSignatureKeyword.word);
    diagnosis.known_tag = -1;  // the lines of SIG's fields differ
    map_tool_fields(diagnosis);
    if (diagnosis.part_end < text_end)
      note(diagnosis, kLoneCr, diagnosis.part_end, -1, 0);
    if (long_line) {
      // The cut falls behind the first piece's last byte.
      const int last = kMaxPieceLength - 1;
      int item = diagnosis.part_end > last &&
                         context.plain.role[last] == kRoleField &&
                         !ends_word(line.bytes[last + 1])
                     ? context.plain.item_at[last]
                     : -1;
      note(diagnosis, kLongLine,
           item >= 0 ? context.plain.items[item].start : kMaxPieceLength, item,
           0);
    }
    look_for_causes(diagnosis, status);
    if (diagnosis.causes[kEndMark].found)
      diagnosis.causes[kEndMarkKept].found = false;  // said by kEndMark
    bool explained = false;
    for (int cause = 0; cause < kMarkDeletes; ++cause)
      explained |= diagnosis.causes[cause].found;
    if (!explained)
      note(diagnosis, kUnexplained,
           context.plain.command_at > 0 ? context.plain.command_at : 0, -1, 0);
  }
}

// Reports every cause noted, by column, and at one column in the order of
// the causes.
static void report_in_order(Diagnosis& diagnosis) {
  for (;;) {
    int next = -1;
    for (int cause = 0; cause < kCauseCount; ++cause) {
      const Pending& pending = diagnosis.causes[cause];
      if (pending.found &&
          (next < 0 || pending.column < diagnosis.causes[next].column))
        next = cause;
    }
    if (next < 0)
      return;
    report(diagnosis, next);
    diagnosis.causes[next].found = false;
  }
}
