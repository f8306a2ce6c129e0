// The translator's functions that the conversion does not use on its way
// (the checker's); translate_line is in translator.h (the small build's
// one copy of it is made here), the writing of the lines in
// script_lines.h.
#define CMD2SCR_OWNS_STEPS 1  // the small build's copy (hot_inline.h)
#include "translate/translator.h"

using namespace script_writer;

const char* matched_keyword(const CommandFields& fields) {
  if (!tag_holds_bytes(fields, 0))
    return 0;
  const Keyword* keyword = command_keyword(fields);
  return keyword != 0 ? keyword->word : 0;
}

void emit_fields(const CommandFields& fields, TextStream& work, int first_a,
                 int first_b) {
  CheckedLines lines = {&work};
  write_assignments(lines, fields, first_a, first_b);
}
