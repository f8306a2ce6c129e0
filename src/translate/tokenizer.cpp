// tokenize_line: the split of a text that the record copies first (the
// checker's); tokenize_piece and the split itself are in piece_split.h.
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

#if defined(CMD2SCR_COMPACT)
TokenizeResult tokenize_piece(const char* text, int length,
                              CommandFields& fields) {
  return piece_split::split_new_piece(text, length, fields) ? kLineIgnored
                                                            : kLineSplit;
}
#endif
