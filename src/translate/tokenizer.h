// Splits one piece of the command file into its CommandFields.
//
// Blanks, tabs and number signs before the first byte are skipped; a
// semicolon or an apostrophe there, or anywhere after the first byte,
// ignores the whole line. After the first byte, runs of blanks and single
// commas and slashes separate words, an opening parenthesis starts the B
// words (from index 0 again), a hyphen among the A words starts the D text,
// and a closing parenthesis is dropped. The last character of a complete
// line, its line feed, is never looked at, nor is the first byte if it is
// the line's last character before the line feed.
#ifndef CMD2SCR_TRANSLATE_TOKENIZER_H_
#define CMD2SCR_TRANSLATE_TOKENIZER_H_

#include "translate/command_fields.h"

// What tokenize_line made of a piece.
enum TokenizeResult {
  kLineSplit = 0,    // the fields hold the line (all empty for a blank one)
  kLineIgnored = 1,  // the line is to be ignored; the fields may hold part
                     // of it
};

// Clears `fields` and splits the zero-terminated piece `text` into them.
// A piece that does not end in a line feed (a last line without a line
// end, the leading pieces of a long line, a text ended by a zero byte) is
// split as though a line feed followed it. `text` is only read.
TokenizeResult tokenize_line(const char* text, CommandFields& fields);

#endif  // CMD2SCR_TRANSLATE_TOKENIZER_H_
