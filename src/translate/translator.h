#ifndef CMD2SCR_TRANSLATE_TRANSLATOR_H_
#define CMD2SCR_TRANSLATE_TRANSLATOR_H_

#include "textio/text_stream.h"
#include "translate/command_fields.h"

// Writes the script lines for one split command line to `work`. Gives 1
// after an end command's OWARI line, else 0.
int translate_line(CommandFields& fields, TextStream& work);

// Writes the assignment lines of `fields` to `work`, A words from
// `first_a`, B words from `first_b`, then the C and D texts.
void emit_fields(const CommandFields& fields, TextStream& work, int first_a,
                 int first_b);

#endif  // CMD2SCR_TRANSLATE_TRANSLATOR_H_
