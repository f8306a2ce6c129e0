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

// A keyword that matches every command word it begins, in any case.
struct Keyword {
  const char* word;
  int length;
};

// A second word of an area command that selects its own gosub form; the
// words after it become the assignment lines from A[2] on.
struct AreaOption {
  const char* word;
  const char* gosub_pattern;
};

// A command that ends the translation with an OWARI line.
struct EndCommand {
  Keyword keyword;
  const char* owari_value;
};

// A command word the script knows under a fixed subroutine name.
struct Rewrite {
  Keyword keyword;
  const char* name;
};

}  // namespace

static const Keyword kSignature = {"SIG", 3};

static const Keyword kAreaKeywords[] = {
    {"FORUM", 5}, {"MAIL", 4},   {"KAIGI", 5}, {"OLT", 3},
    {"BBS", 3},   {"CIRCLE", 6}, {"CLUB", 4},
};

static const AreaOption kAreaOptions[] = {
    {"UP", "gosub %sUP\n"},
    {"TL", "gosub %sTL\n"},
};

// OFF sets the value ON, not OFF.
static const EndCommand kEndCommands[] = {
    {{"EXIT", 4}, "OFF"},
    {{"OFF", 3}, "ON"},
    {{"QUIT", 4}, "QUIT"},
};

// Tried in this order on the word that the earlier rewrites left; SENDT
// does not begin with IN, so at most one applies.
static const Rewrite kRewrites[] = {
    {{"SEND", 4}, "SENDT"},
    {{"IN", 2}, "IN"},
};

static const int kAreaKeywordCount =
    (int)(sizeof kAreaKeywords / sizeof kAreaKeywords[0]);
static const int kAreaOptionCount =
    (int)(sizeof kAreaOptions / sizeof kAreaOptions[0]);
static const int kEndCommandCount =
    (int)(sizeof kEndCommands / sizeof kEndCommands[0]);
static const int kRewriteCount = (int)(sizeof kRewrites / sizeof kRewrites[0]);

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

static bool is_area_command(const char* command) {
  for (int i = 0; i < kAreaKeywordCount; ++i) {
    if (begins_with(command, kAreaKeywords[i]))
      return true;
  }
  return false;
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

// The end command that `command` begins with, or null.
static const EndCommand* find_end_command(const char* command) {
  for (int i = 0; i < kEndCommandCount; ++i) {
    if (begins_with(command, kEndCommands[i].keyword))
      return &kEndCommands[i];
  }
  return 0;
}

// Replaces `command`, and A word 0 with it, by the fixed name of a command
// word that begins with SEND or IN. The record always has room for the
// name when the tokenizer filled it; the gosub line uses `command` anyway.
static void apply_rewrites(CommandFields& fields, char* command) {
  for (int i = 0; i < kRewriteCount; ++i) {
    if (!begins_with(command, kRewrites[i].keyword))
      continue;
    fill_pattern(command, kFieldTextSize, "%s", kRewrites[i].name, 0);
    set_field(fields, kAWord, 0, command);
  }
}

int translate_line(CommandFields& fields, TextStream& work) {
  char command[kFieldTextSize];
  if (read_field(fields, kAWord, 0, command, kFieldTextSize) <= 0)
    return 0;
  if (begins_with(command, kSignature)) {
    char signature[kFieldTextSize];
    read_field(fields, kAWord, 1, signature, kFieldTextSize);
    write_script_line(work, "SG = \"%s\"\n", signature, 0);
    return 0;
  }
  if (is_area_command(command)) {
    translate_area_command(fields, work, command);
    return 0;
  }
  const EndCommand* end = find_end_command(command);
  if (end != 0) {
    write_script_line(work, "OWARI = \"%s\"\n", end->owari_value, 0);
    return 1;
  }
  apply_rewrites(fields, command);
  emit_fields(fields, work, 1, 0);
  write_gosub(work, "gosub %s\n", command);
  return 0;
}
