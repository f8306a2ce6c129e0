// A plain second computation of what the tokenizer makes of a piece, for
// tests to check the tool against: the rules a byte at a time, each field
// a string that bytes are appended to, written from the rules, not the
// code.
#ifndef CMD2SCR_TESTS_SUPPORT_TOKENIZER_MODEL_H_
#define CMD2SCR_TESTS_SUPPORT_TOKENIZER_MODEL_H_

#include <string>

#include "translate/command_fields.h"

struct ModelFields {
  int result = 0;  // 1: the line is ignored
  std::string a[kWordsPerList];
  std::string b[kWordsPerList];
  std::string d;
  int hyphen_at = -1;
  int ignored_at = -1;
};

// The fields of the piece whose characters, without its line end, are
// `chars` (at most 127 of them). A zero byte ends the text; the piece is
// split as though a line feed followed the text. With L the length of the
// text and its line feed, the scans look at positions before L - 1: the
// first byte, after blanks, tabs and number signs, must stand before
// L - 2. After it: a semicolon or apostrophe ignores the line; a blank
// advances the word index once per run of blanks (the separated flag); a
// comma or slash advances it every time; "(" starts the B words at index
// 0; ")" is dropped; a hyphen among the A words starts the D text; every
// other byte is appended to the field of the mode and clears the flag.
inline ModelFields model_tokenize(const std::string& chars) {
  ModelFields out;
  std::string text = chars.substr(0, chars.find('\0'));
  int last = (int)text.size() - 1;  // L - 2: the last position looked at
  int at = 0;
  while (at < last && (text[at] == ' ' || text[at] == '\t' || text[at] == '#'))
    ++at;
  if (at >= last)
    return out;
  if (text[at] == ';' || text[at] == '\'') {
    out.result = 1;
    out.ignored_at = at;
    return out;
  }
  enum { kA, kB, kD } mode = kA;
  int word = 0;
  bool separated = false;
  out.a[0] += text[at];
  while (at < last) {
    char byte = text[++at];
    if (byte == ';' || byte == '\'') {
      out.result = 1;
      out.ignored_at = at;
      return out;
    }
    if (byte == ' ') {
      if (!separated) {
        ++word;
        separated = true;
      }
    } else if (byte == ',' || byte == '/') {
      ++word;
    } else if (byte == '(') {
      mode = kB;
      word = 0;
    } else if (byte == ')') {
    } else if (byte == '-' && mode == kA) {
      mode = kD;
      out.hyphen_at = at;
    } else {
      std::string& field = mode == kD   ? out.d
                           : mode == kA ? out.a[word]
                                        : out.b[word];
      field += byte;
      separated = false;
    }
  }
  return out;
}

#endif  // CMD2SCR_TESTS_SUPPORT_TOKENIZER_MODEL_H_
