// Splits one piece of the command file into its CommandFields.
//
// Blanks, tabs and number signs before the first byte are skipped; a
// semicolon or an apostrophe there, or anywhere after the first byte,
// ignores the whole line. After the first byte, runs of blanks and single
// commas and slashes separate words, an opening parenthesis starts the B
// words (from index 0 again), a hyphen among the A words starts the D text,
// and a closing parenthesis is dropped. The line feed that ends a complete
// line is never looked at, nor is the first byte if it is the last one
// looked at.
#ifndef CMD2SCR_TRANSLATE_TOKENIZER_H_
#define CMD2SCR_TRANSLATE_TOKENIZER_H_

#include "translate/command_fields.h"
#include "translate/hot_inline.h"
#include "translate/piece_split.h"

// What the tokenizer made of a piece.
enum TokenizeResult {
  kLineSplit = 0,    // the fields hold the line (all empty for a blank one)
  kLineIgnored = 1,  // the line is to be ignored; the fields may hold part
                     // of it
};

// Clears `fields` (reset_fields: a record that clear_fields made, or that
// a tokenize call filled) and splits the `length` characters at `text`
// into runs that point into `text`: a piece without its line end, as
// take_piece gives it, at most kSplitTextSize characters and no line
// feed. A zero byte among them ends the text. The bytes must stay in
// place while the record is read, and kFieldReadSlack bytes behind them must be readable. The
// piece is split as though a line feed followed it.
// A step of the conversion's loop (PIECE_STEP, hot_inline.h): the
// conversion splits every piece with it.
#if PIECE_STEP_BODIES
PIECE_STEP TokenizeResult tokenize_piece(const char* text, int length,
                                         CommandFields& fields) {
  return piece_split::split_new_piece(text, length, fields) ? kLineIgnored
                                                            : kLineSplit;
}
#else
TokenizeResult tokenize_piece(const char* text, int length,
                              CommandFields& fields);
#endif

// Clears `fields` and splits the zero-terminated piece `text` into them,
// as read_piece delivers it: tokenize_piece of its characters before a
// final line feed (at most kSplitTextSize of them; a text longer than a
// piece is cut there), which the record copies into its own bytes first.
// `text` is only read and may go once this returns.
TokenizeResult tokenize_line(const char* text, CommandFields& fields);

#endif  // CMD2SCR_TRANSLATE_TOKENIZER_H_
