// The findings that one piece of a line shows once the tokenizer has split
// it into context.fields and the translator has turned it into script
// lines.
#ifndef CMD2SCR_CHECK_PIECE_CHECKS_H_
#define CMD2SCR_CHECK_PIECE_CHECKS_H_

#include "check/checker.h"

// Splits the piece in context.line, translates it into the capture and
// reports what it does unlike what it seems. `column` is the line's column
// of the piece's first byte, counted from 1. Gives 1 when the piece is an
// end command (the translation stops after it), else 0.
int check_piece(CheckContext& context, int column);

// Gives true when the piece in context.line would be translated into a
// command: the tokenizer keeps it and finds a command word.
bool piece_has_command(CheckContext& context);

// True for a byte that stands in a word: anything but the separators, the
// parentheses, the line feed and the zero that ends a piece.
bool is_word_byte(char byte);

#endif  // CMD2SCR_CHECK_PIECE_CHECKS_H_
