// tokenize_line: the split of a text that the record copies first (the
// checker's); tokenize_piece is in tokenizer.h (the small build's one copy
// of it is made here), the split itself in piece_split.h.
#define CMD2SCR_OWNS_STEPS 1  // the small build's copy (hot_inline.h)
#include "translate/tokenizer.h"

TokenizeResult tokenize_line(const char* text, CommandFields& fields) {
  clear_fields(fields);
  int length = 0;
  while (length < kSplitTextSize && text[length] != 0)
    ++length;
  if (length > 0 && text[length] == 0 && text[length - 1] == '\n')
    --length;  // the line feed that ends the piece
  for (int i = 0; i < length; ++i) {
    fields.own_text[i] = text[i];
    if (text[i] == '\n')
      fields.may_hold_line_feed = true;
  }
  return piece_split::split_piece(fields.own_text, length, fields)
             ? kLineIgnored
             : kLineSplit;
}
