#include "translate/tokenizer.h"

#include "textio/text.h"

namespace {

// What the scan carries from one byte to the next.
struct ScanState {
  FieldKind mode;   // kAWord, kBWord or kDText: where stored bytes go
  int word_index;   // the A or B word that receives the next stored byte
  bool separated;   // a blank has advanced the word index since the last
                    // stored byte, so further blanks are dropped
};

}  // namespace

// Highest position the scans look at. A complete line ends in its line
// feed at `length - 1`, which is never looked at; a piece without a line
// feed is scanned as though one followed it, so its last byte is.
static int last_scanned_position(const char* text) {
  int length = text_length(text);
  if (length == 0 || text[length - 1] != '\n')
    ++length;
  return length - 2;
}

static bool is_leading_filler(char byte) {
  return byte == ' ' || byte == '\t' || byte == '#';
}

static bool is_ignore_mark(char byte) {
  return byte == ';' || byte == '\'';
}

// Moves on to the next word. The index stops one past the record's last
// word, which only a text longer than a piece can reach; the record refuses
// bytes there.
static void next_word(ScanState& state) {
  if (state.word_index < kWordsPerList)
    ++state.word_index;
}

// Stores the `length` bytes at `bytes` in the field that the mode selects.
static void store_bytes(const char* bytes, int length, ScanState& state,
                        CommandFields& fields) {
  int index = state.mode == kDText ? 0 : state.word_index;
  append_field_bytes(fields, state.mode, index, bytes, length);
  state.separated = false;
}

// True for the bytes that the main scan does something with other than
// storing them: marks, separators, parentheses and the hyphen.
static bool is_scan_special(char byte) {
  switch (byte) {
    case ';':
    case '\'':
    case ' ':
    case ',':
    case '/':
    case '(':
    case ')':
    case '-':
      return true;
  }
  return false;
}

// Applies the special byte at `position`, or a hyphen that is stored.
// Gives 1 when the byte ignores the whole line, else 0.
static int scan_special(const char* text, int position, ScanState& state,
                        CommandFields& fields) {
  const char* byte = text + position;
  if (is_ignore_mark(*byte)) {
    fields.ignored_at = position;
    return 1;
  }
  switch (*byte) {
    case ' ':
      if (!state.separated) {
        next_word(state);
        state.separated = true;
      }
      return 0;
    case ',':
    case '/':
      // Unlike a blank these leave the separated flag alone, so a comma
      // next to a blank leaves an empty word between its neighbours.
      next_word(state);
      return 0;
    case '(':
      state.mode = kBWord;
      state.word_index = 0;
      return 0;
    case ')':
      return 0;
    case '-':
      if (state.mode == kAWord) {
        state.mode = kDText;
        fields.hyphen_at = position;
        return 0;
      }
      break;
  }
  store_bytes(byte, 1, state, fields);
  return 0;
}

int tokenize_line(const char* text, CommandFields& fields) {
  clear_fields(fields);
  int last = last_scanned_position(text);
  int position = 0;
  while (position < last && is_leading_filler(text[position]))
    ++position;
  if (position >= last)
    return 0;
  if (is_ignore_mark(text[position])) {
    fields.ignored_at = position;
    return 1;
  }
  // The first byte begins the command word whatever it is, a separator
  // included; the ordinary bytes behind it go with it.
  int first = position++;
  while (position <= last && !is_scan_special(text[position]))
    ++position;
  append_field_bytes(fields, kAWord, 0, text + first, position - first);
  ScanState state = {kAWord, 0, false};
  while (position <= last) {
    // Ordinary bytes go to the current field a whole run at a time.
    int run = position;
    while (run <= last && !is_scan_special(text[run]))
      ++run;
    if (run > position) {
      store_bytes(text + position, run - position, state, fields);
      position = run;
      continue;
    }
    if (scan_special(text, position, state, fields) == 1)
      return 1;
    ++position;
  }
  return 0;
}
