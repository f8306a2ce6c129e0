#ifndef CMD2SCR_TRANSLATE_TOKENIZER_H_
#define CMD2SCR_TRANSLATE_TOKENIZER_H_

#include "translate/command_fields.h"

// Clears `fields` and splits the zero-terminated piece `text` into them.
// Gives 1 when the line is to be ignored, else 0.
int tokenize_line(const char* text, CommandFields& fields);

#endif  // CMD2SCR_TRANSLATE_TOKENIZER_H_
