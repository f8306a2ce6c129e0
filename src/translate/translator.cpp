#include "translate/translator.h"

#include "textio/text.h"

// Every script line is built in a buffer of this size. The longest line,
// an A[i] or B[i] line with a three-digit index and a field that fills the
// whole record, has 140 characters.
static const int kScriptLineSize = 256;

// Length for whole-word tests on A word 1: longer than the keyword, so the
// keyword's end must meet the word's end.
static const int kWholeWordLength = 5;

namespace {

// What a command word's keyword makes of the line.
enum KeywordRole { kSignatureRole, kAreaRole, kEndRole, kRewriteRole };

// A keyword that matches every command word it begins, in any case, and
// what it does: the OWARI value of an end command, the fixed subroutine
// name of a rewritten command word.
struct Keyword {
  const char* word;
  int length;
  KeywordRole role;
  const char* value;
};

// A second word of an area command that selects its own gosub form; the
// words after it become the assignment lines from A[2] on.
struct AreaOption {
  const char* word;
  const char* gosub_pattern;
};

}  // namespace

// Every keyword, in the order they are tried. No keyword begins another, so
// at most one matches; SENDT, the name SEND gives, does not begin with IN.
// OFF sets the value ON, not OFF.
static const Keyword kKeywords[] = {
    {"SIG", 3, kSignatureRole, 0},   {"FORUM", 5, kAreaRole, 0},
    {"MAIL", 4, kAreaRole, 0},       {"KAIGI", 5, kAreaRole, 0},
    {"OLT", 3, kAreaRole, 0},        {"BBS", 3, kAreaRole, 0},
    {"CIRCLE", 6, kAreaRole, 0},     {"CLUB", 4, kAreaRole, 0},
    {"EXIT", 4, kEndRole, "OFF"},    {"OFF", 3, kEndRole, "ON"},
    {"QUIT", 4, kEndRole, "QUIT"},   {"SEND", 4, kRewriteRole, "SENDT"},
    {"IN", 2, kRewriteRole, "IN"},
};

static const AreaOption kAreaOptions[] = {
    {"UP", "gosub %sUP\n"},
    {"TL", "gosub %sTL\n"},
};

static const int kKeywordCount = (int)(sizeof kKeywords / sizeof kKeywords[0]);
static const int kAreaOptionCount =
    (int)(sizeof kAreaOptions / sizeof kAreaOptions[0]);

// `byte` folded as compare_nocase folds it: only A to Z change.
static char lower_case(char byte) {
  return (byte >= 'A' && byte <= 'Z') ? (char)(byte + 0x20) : byte;
}

// The first letters are compared here so that most of the dozen keyword
// tests of a line end without a call.
static bool begins_with(const char* command, const Keyword& keyword) {
  return lower_case(command[0]) == lower_case(keyword.word[0]) &&
         compare_nocase(command, keyword.word, keyword.length) == 0;
}

// Builds one line from `pattern` and writes it as one piece, by the length
// that the filler gives, so the line is not scanned again. The buffer is
// not cleared first: the filler writes every byte up to the line's end.
// Every line that the record can give fits the buffer.
static void write_script_line(TextStream& work, const char* pattern,
                              const char* text, int number) {
  char line[kScriptLineSize];
  int length = fill_pattern(line, kScriptLineSize, pattern, text, number);
  if (length < 0)
    length = text_length(line);  // what fitted; no line of the record
  write_piece(work, line, length);
}

// Writes the gosub line for `command` and the empty line that follows it.
// The empty line has nothing to fill in, so it is written as it stands.
static void write_gosub(TextStream& work, const char* pattern,
                        const char* command) {
  write_script_line(work, pattern, command, 0);
  write_piece(work, "\n", 1);
}

// Writes one line of `pattern` for each word of the list from `first` up
// to the first empty word, with the word's own index.
static void emit_words(const CommandFields& fields, TextStream& work,
                       FieldKind kind, int first, const char* pattern) {
  char text[kFieldTextSize];
  for (int index = first; index < kWordsPerList; ++index) {
    if (read_field(fields, kind, index, text, kFieldTextSize) <= 0)
      return;
    write_script_line(work, pattern, text, index);
  }
}

// Writes one line of `pattern` when the text field is set.
static void emit_text(const CommandFields& fields, TextStream& work,
                      FieldKind kind, const char* pattern) {
  char text[kFieldTextSize];
  if (read_field(fields, kind, 0, text, kFieldTextSize) > 0)
    write_script_line(work, pattern, text, 0);
}

void emit_fields(const CommandFields& fields, TextStream& work, int first_a,
                 int first_b) {
  emit_words(fields, work, kAWord, first_a, "A[%d] = \"%s\"\n");
  emit_words(fields, work, kBWord, first_b, "B[%d] = \"%s\"\n");
  emit_text(fields, work, kCText, "C[0] = \"%s\"\n");
  emit_text(fields, work, kDText, "D[0] = \"%s\"\n");
}

// An area command's lines: UP or TL as its second word takes precedence
// over a parenthesised list.
static void translate_area_command(const CommandFields& fields,
                                   TextStream& work, const char* command) {
  char option[kFieldTextSize];
  read_field(fields, kAWord, 1, option, kFieldTextSize);
  for (int i = 0; i < kAreaOptionCount; ++i) {
    if (compare_nocase(option, kAreaOptions[i].word, kWholeWordLength) == 0) {
      emit_fields(fields, work, 2, 0);
      write_gosub(work, kAreaOptions[i].gosub_pattern, command);
      return;
    }
  }
  emit_fields(fields, work, 1, 0);
  bool has_list = field_is_set(fields, kBWord, 0);
  write_gosub(work, has_list ? "gosub %sSL\n" : "gosub %s\n", command);
}

// The keyword that `command` begins with, or null.
static const Keyword* find_keyword(const char* command) {
  for (int i = 0; i < kKeywordCount; ++i) {
    if (begins_with(command, kKeywords[i]))
      return &kKeywords[i];
  }
  return 0;
}

const char* matched_keyword(const CommandFields& fields) {
  char command[kFieldTextSize];
  if (read_field(fields, kAWord, 0, command, kFieldTextSize) <= 0)
    return 0;
  const Keyword* keyword = find_keyword(command);
  return keyword != 0 ? keyword->word : 0;
}

// Replaces `command`, and A word 0 with it, by the fixed name of a
// rewritten command word. The record always has room for the name when the
// tokenizer filled it; the gosub line uses `command` anyway.
static void apply_rewrite(CommandFields& fields, char* command,
                          const char* name) {
  fill_pattern(command, kFieldTextSize, "%s", name, 0);
  set_field(fields, kAWord, 0, command);
}

int translate_line(CommandFields& fields, TextStream& work) {
  char command[kFieldTextSize];
  if (read_field(fields, kAWord, 0, command, kFieldTextSize) <= 0)
    return 0;
  const Keyword* keyword = find_keyword(command);
  KeywordRole role = keyword != 0 ? keyword->role : kRewriteRole;
  if (role == kSignatureRole) {
    char signature[kFieldTextSize];
    read_field(fields, kAWord, 1, signature, kFieldTextSize);
    write_script_line(work, "SG = \"%s\"\n", signature, 0);
    return 0;
  }
  if (role == kAreaRole) {
    translate_area_command(fields, work, command);
    return 0;
  }
  if (role == kEndRole) {
    write_script_line(work, "OWARI = \"%s\"\n", keyword->value, 0);
    return 1;
  }
  if (keyword != 0)
    apply_rewrite(fields, command, keyword->value);
  emit_fields(fields, work, 1, 0);
  write_gosub(work, "gosub %s\n", command);
  return 0;
}
