#include "check/findings.h"

#include "dostext/text.h"

// Room for the longest pattern with a whole field's text in it.
static const int kFilledSize = 512;

void begin_finding(CheckContext& context, int line_number) {
  ++context.file.findings;
  write_text(context.console, context.file.name);
  say_pattern(context, ":%d: ", "", line_number);
}

void say_pattern(CheckContext& context, const char* pattern, const char* text,
                 int number) {
  char filled[kFilledSize];
  fill_pattern(filled, sizeof filled, pattern, text, number);
  say_text(context, filled);
}

void report_finding(CheckContext& context, int line_number,
                    const char* pattern, const char* text, int number) {
  begin_finding(context, line_number);
  say_pattern(context, pattern, text, number);
  end_finding(context);
}

void say(CheckContext& context, const char* text) {
  write_text(context.console, text);
}

void say_shown(CheckContext& context, const char* bytes, int length) {
  int start = 0;
  for (int i = 0; i < length; ++i) {
    if (bytes[i] != '\t')
      continue;
    write_piece(context.console, bytes + start, i - start);
    say(context, "<TAB>");
    start = i + 1;
  }
  write_piece(context.console, bytes + start, length - start);
}

void say_text(CheckContext& context, const char* text) {
  say_shown(context, text, text_length(text));
}

// The highest index of list `kind` whose word is set, or -1.
static int last_set_word(const CommandFields& fields, FieldKind kind) {
  for (int index = kWordsPerList - 1; index >= 0; --index) {
    if (field_is_set(fields, kind, index))
      return index;
  }
  return -1;
}

bool has_word_from(const CommandFields& fields, FieldKind kind, int first) {
  return last_set_word(fields, kind) >= first;
}

int say_words(CheckContext& context, FieldKind kind, int first,
              const char* separator) {
  int last = last_set_word(context.fields, kind);
  int said = 0;
  char word[kFieldTextSize];
  for (int index = first; index <= last; ++index) {
    if (read_field(context.fields, kind, index, word, sizeof word) <= 0)
      continue;
    if (said > 0)
      say(context, separator != 0 ? separator
                   : index == last ? " and " : ", ");
    say_text(context, word);
    ++said;
  }
  return said;
}

void end_finding(CheckContext& context) { say(context, "\n"); }

// True when the text at `line` begins with `prefix`.
static bool begins_with_text(const char* line, const char* prefix) {
  for (; *prefix != 0; ++line, ++prefix) {
    if (*line != *prefix)
      return false;
  }
  return true;
}

bool say_script_line(CheckContext& context, const char* prefix, bool last) {
  const char* script = context.capture->bytes;
  const char* found = 0;
  for (const char* line = script; *line != 0;) {
    if (begins_with_text(line, prefix)) {
      found = line;
      if (!last)
        break;
    }
    while (*line != 0 && *line++ != '\n') {
    }
  }
  if (found == 0)
    return false;
  int length = 0;
  while (found[length] != 0 && found[length] != '\r')
    ++length;
  say_shown(context, found, length);
  return true;
}
