#include "check/piece_checks.h"

#include "check/findings.h"
#include "dostext/text.h"
#include "translate/tokenizer.h"
#include "translate/translator.h"

bool is_word_byte(char byte) {
  return byte != ' ' && byte != ',' && byte != '/' && byte != '(' &&
         byte != ')' && byte != '\n' && byte != 0;
}

// Translates the split piece into the capture. Gives translate_line's
// result.
static int translate_into_capture(CheckContext& context) {
  open_for_writing(context.script, *context.capture, "script");
  int ended = translate_line(context.fields, context.script);
  close_file(context.script);
  return ended;
}

// A ";" or "'" after the first byte makes the whole line a comment. The
// tokenizer has then stored the first byte at least; a line meant as a
// comment begins with the mark and stores nothing.
static void check_ignored(CheckContext& context, int column) {
  const CommandFields& fields = context.fields;
  if (fields.ignored_at < 0 || !field_is_set(fields, kAWord, 0))
    return;
  char mark[2] = {context.line.text[fields.ignored_at], 0};
  report_finding(context, context.line_state.number,
                 "\"%s\" in column %d makes the line a comment: none of it "
                 "is translated; write it without \";\" and \"'\"",
                 mark, column + fields.ignored_at);
}

// A line whose only character is its command word's first byte gives no
// command: the tokenizer never looks at a line's last character. When it
// finds no command word in a line that holds a byte other than blanks,
// tabs and "#", that byte is the one.
static void check_lone_character(CheckContext& context) {
  const PieceBuffer& line = context.line;
  if (context.line_state.pieces != 1)
    return;
  int shown = -1;
  for (int i = 0; line.text[i] != 0 && line.text[i] != '\n'; ++i) {
    if (line.text[i] != ' ' && line.text[i] != '\t' && line.text[i] != '#')
      shown = i;
  }
  if (shown < 0)
    return;
  char shown_byte[2] = {line.text[shown], 0};
  report_finding(context, context.line_state.number,
                 "a line of one character gives no command: \"%s\" is not "
                 "translated; write a blank after it",
                 shown_byte, 0);
}

// The first empty word of list `kind` from `first` on that has a set word
// after it, or -1. The translator passes a list up to its first empty word.
static int hiding_empty_word(const CommandFields& fields, FieldKind kind,
                             int first) {
  int empty = -1;
  for (int index = first; index < kWordsPerList; ++index) {
    if (!field_is_set(fields, kind, index)) {
      if (empty < 0)
        empty = index;
    } else if (empty >= 0) {
      return empty;
    }
  }
  return -1;
}

// The separators that left the empty word `empty` of list `kind`: the
// bytes before the first byte of the word after it. That byte is found by
// splitting ever longer beginnings of the piece until one gives a word
// behind the empty one. Gives the separators' offset and sets `*length`.
static int separators_before_word(CheckContext& context, FieldKind kind,
                                  int empty, int* length) {
  const char* piece = context.line.text;
  char part[kPieceBufferSize];
  int end = 0;
  for (; piece[end] != 0 && piece[end] != '\n'; ++end) {
    part[end] = piece[end];
    part[end + 1] = 0;
    tokenize_line(part, context.prefix_fields);
    if (has_word_from(context.prefix_fields, kind, empty + 1))
      break;
  }
  int start = end;
  while (start > 0 && !is_word_byte(piece[start - 1]))
    --start;
  *length = end - start;
  return start;
}

// Two separators in a row (a comma or slash next to a blank, or two of
// them) leave an empty word, and the words after it are not passed.
static void check_empty_words(CheckContext& context, FieldKind kind) {
  int empty = hiding_empty_word(context.fields, kind, kind == kAWord ? 1 : 0);
  if (empty < 0)
    return;
  int length;
  int start = separators_before_word(context, kind, empty, &length);
  begin_finding(context, context.line_state.number);
  say(context, "\"");
  say_shown(context, context.line.text + start, length);
  say(context, "\" leaves an empty word: ");
  int hidden = say_words(context, kind, empty, 0);
  say(context, hidden > 1 ? " are not passed; write "
                           : " is not passed; write ");
  say_words(context, kind, kind == kAWord ? 1 : 0, kind == kAWord ? " " : ",");
  end_finding(context);
}

// Says "the script gets" and the lines that the words around a hyphen
// became.
static void say_hyphen_result(CheckContext& context, bool signature) {
  say(context, "the script gets ");
  bool any = signature ? say_script_line(context, "SG = ", false)
                       : say_script_line(context, "A[", true);
  if (!any)
    say_script_line(context, "gosub ", false);
  if (signature) {
    say(context, ", and the rest of the word is lost");
    return;
  }
  say(context, " and ");
  say_script_line(context, "D[0] = ", false);
}

// A hyphen right behind a word's byte starts the text in the middle of
// the word.
static void check_hyphen_in_word(CheckContext& context, int column,
                                 bool signature) {
  int at = context.fields.hyphen_at;
  if (at <= 0 || !is_word_byte(context.line.text[at - 1]))
    return;
  begin_finding(context, context.line_state.number);
  say_pattern(context,
              "\"-\" in column %d starts the text in the middle of a word: ",
              "", column + at);
  say_hyphen_result(context, signature);
  say(context, "; a word cannot hold \"-\", so write it without one");
  end_finding(context);
}

// Counts the separators that the text after the hyphen lost: bytes of the
// piece up to the text's last byte that are not in the text. The text is
// the piece's bytes from the hyphen on, the separators left out.
static int dropped_text_separators(const CheckContext& context) {
  char text[kFieldTextSize];
  int length = read_field(context.fields, kDText, 0, text, sizeof text);
  const char* piece = context.line.text;
  int matched = 0;
  int dropped = 0;
  for (int i = context.fields.hyphen_at + 1;
       matched < length && piece[i] != 0; ++i) {
    if (piece[i] == text[matched])
      ++matched;
    else
      ++dropped;
  }
  return dropped;
}

// The text takes the rest of the line without its blanks, commas and
// slashes.
static void check_text_separators(CheckContext& context, int column) {
  if (context.fields.hyphen_at < 0 ||
      !field_is_set(context.fields, kDText, 0) ||
      dropped_text_separators(context) == 0)
    return;
  begin_finding(context, context.line_state.number);
  say_pattern(context,
              "the text after \"-\" in column %d loses its blanks, commas "
              "and slashes: the script gets ",
              "", column + context.fields.hyphen_at);
  say_script_line(context, "D[0] = ", false);
  say(context, "; write the text without them");
  end_finding(context);
}

// The first field of `kind` from index 0 to `count` - 1 that holds a tab,
// read into `text`; gives its length, or -1 when none does.
static int field_with_tab(const CommandFields& fields, FieldKind kind,
                          int count, char* text) {
  for (int index = 0; index < count; ++index) {
    int length = read_field(fields, kind, index, text, kFieldTextSize);
    for (int i = 0; i < length; ++i) {
      if (text[i] == '\t')
        return length;
    }
  }
  return -1;
}

// A tab is no separator: it stays inside the word or text, also at the
// end of the line.
static void check_tabs(CheckContext& context) {
  char text[kFieldTextSize];
  static const FieldKind kinds[] = {kAWord, kBWord, kCText, kDText};
  for (int k = 0; k < 4; ++k) {
    int count = kinds[k] == kAWord || kinds[k] == kBWord ? kWordsPerList : 1;
    int length = field_with_tab(context.fields, kinds[k], count, text);
    if (length < 0)
      continue;
    report_finding(context, context.line_state.number,
                   "a tab is no separator: the script gets \"%s\", tab "
                   "included; write a blank (or nothing at the line's end)",
                   text, 0);
    return;
  }
}

// SIG passes its first word only.
static void check_signature_words(CheckContext& context) {
  if (!has_word_from(context.fields, kAWord, 2))
    return;
  begin_finding(context, context.line_state.number);
  say(context, "SIG passes one word: the script gets ");
  say_script_line(context, "SG = ", false);
  say(context, ", and ");
  int lost = say_words(context, kAWord, 2, 0);
  say(context, lost > 1 ? " are" : " is");
  say(context, " not passed; write the name as one word");
  end_finding(context);
}

// Says the script line that shows what a keyword made of the command.
static void say_keyword_result(CheckContext& context, const char* keyword,
                               bool ended) {
  if (ended)
    say_script_line(context, "OWARI = ", false);
  else if (texts_equal(keyword, "SIG"))
    say_script_line(context, "SG = ", false);
  else
    say_script_line(context, "gosub ", false);
}

// True when the gosub line calls `command` as typed.
static bool gosub_names(const CheckContext& context, const char* command) {
  char expected[kFieldTextSize + 16];
  fill_pattern(expected, sizeof expected, "gosub %s\r\n", command, 0);
  const char* script = context.capture->bytes;
  for (const char* line = script; *line != 0; ++line) {
    if (line == script || line[-1] == '\n') {
      int i = 0;
      while (expected[i] != 0 && line[i] == expected[i])
        ++i;
      if (expected[i] == 0)
        return true;
    }
  }
  return false;
}

// Keywords match as prefixes: a longer word that begins with one is taken
// as that keyword. An area keyword matters only when it changes the call.
static void check_keyword_prefix(CheckContext& context, const char* command,
                                 const char* keyword, bool ended) {
  if (keyword == 0 || text_length(command) <= text_length(keyword))
    return;
  bool area = !ended && !texts_equal(keyword, "SIG") &&
              !texts_equal(keyword, "SEND") && !texts_equal(keyword, "IN");
  if (area && gosub_names(context, command))
    return;
  begin_finding(context, context.line_state.number);
  say_text(context, command);
  say_pattern(context,
              " begins with %s: the script gets ", keyword, 0);
  say_keyword_result(context, keyword, ended);
  if (ended)
    say(context, " and no line after it is translated");
  say_pattern(context, "; choose a command word that does not begin with %s",
              keyword, 0);
  end_finding(context);
}

bool piece_has_command(CheckContext& context) {
  return tokenize_line(context.line.text, context.fields) == 0 &&
         field_is_set(context.fields, kAWord, 0);
}

int check_piece(CheckContext& context, int column) {
  if (tokenize_line(context.line.text, context.fields) != 0) {
    check_ignored(context, column);
    return 0;
  }
  if (!field_is_set(context.fields, kAWord, 0)) {
    check_lone_character(context);
    return 0;
  }
  context.line_state.has_command = true;
  char command[kFieldTextSize];
  read_field(context.fields, kAWord, 0, command, sizeof command);
  const char* keyword = matched_keyword(context.fields);
  bool signature = keyword != 0 && texts_equal(keyword, "SIG");
  check_tabs(context);
  bool ended = translate_into_capture(context) == 1;
  check_keyword_prefix(context, command, keyword, ended);
  if (ended)
    return 1;
  if (signature) {
    check_signature_words(context);
  } else {
    check_empty_words(context, kAWord);
    check_empty_words(context, kBWord);
    check_text_separators(context, column);
  }
  check_hyphen_in_word(context, column, signature);
  return 0;
}
