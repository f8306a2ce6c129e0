// Turns one split command line into lines of the script, by the keywords
// and forms of script_forms.h: the command word (A word 0) picks the form,
// and the line's fields fill it.
#ifndef CMD2SCR_TRANSLATE_TRANSLATOR_H_
#define CMD2SCR_TRANSLATE_TRANSLATOR_H_

#include "dostext/text_stream.h"
#include "translate/command_fields.h"
#include "translate/hot_inline.h"
#include "translate/script_lines.h"

// The keyword (script_forms.h: its `word`) whose prefix test A word 0
// passes, as translate_line decides. Gives null when A word 0 is empty or
// begins with no keyword (a general command).
const char* matched_keyword(const CommandFields& fields);

// What translate_line wrote.
enum TranslateResult {
  kTranslatedLine = 0,  // a command's lines, or nothing for an empty A word 0
  kTranslatedEnd = 1,   // an end command's OWARI line: the script ends here
};

// Writes the script lines for one split command line to `work`. Gives
// kTranslatedEnd after an end command's OWARI line, else kTranslatedLine
// (also when A word 0 is empty and nothing is written). The only change to
// `fields` is the rewrite of a command word whose keyword renames it
// (kRewriteRole) to the keyword's fixed name. Results of the writes are
// not looked at.
// A step of the conversion's loop (PIECE_STEP, hot_inline.h): the
// conversion translates every command with it.
#if PIECE_STEP_BODIES
PIECE_STEP TranslateResult translate_line(CommandFields& fields,
                                          TextStream& work) {
  return script_writer::write_script_lines(fields, work) ? kTranslatedEnd
                                                         : kTranslatedLine;
}
#else
TranslateResult translate_line(CommandFields& fields, TextStream& work);
#endif

// Writes the assignment lines of `fields` to `work`: A[i] lines from A word
// `first_a` and B[i] lines from B word `first_b`, each list up to its first
// empty word or the end of the record, then the C[0] line and the D[0] line
// for the texts that are set. Reads nothing outside the record.
void emit_fields(const CommandFields& fields, TextStream& work, int first_a,
                 int first_b);

#endif  // CMD2SCR_TRANSLATE_TRANSLATOR_H_
