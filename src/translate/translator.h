// Turns one split command line into lines of the script.
//
// The command word (A word 0) decides the form: SIG gives one SG line; an
// area command (FORUM, MAIL, KAIGI, OLT, BBS, CIRCLE, CLUB) gives the
// assignment lines and a gosub line with the suffix UP or TL (for that
// second word) or SL (for a parenthesised list); the end commands EXIT, OFF
// and QUIT give one OWARI line; any other word gives the assignment lines
// and a gosub line naming it, SEND and IN being named SENDT and IN. Every
// keyword matches the start of the command word in any case. Every gosub
// line is followed by an empty line.
#ifndef CMD2SCR_TRANSLATE_TRANSLATOR_H_
#define CMD2SCR_TRANSLATE_TRANSLATOR_H_

#include "dostext/text_stream.h"
#include "translate/command_fields.h"
#include "translate/script_lines.h"

// The keyword whose prefix test A word 0 passes, as translate_line decides:
// "SIG", an area keyword, "EXIT", "OFF", "QUIT", "SEND" or "IN". Gives null
// when A word 0 is empty or begins with no keyword (a general command).
const char* matched_keyword(const CommandFields& fields);

// What translate_line wrote.
enum TranslateResult {
  kTranslatedLine = 0,  // a command's lines, or nothing for an empty A word 0
  kTranslatedEnd = 1,   // an end command's OWARI line: the script ends here
};

// Writes the script lines for one split command line to `work`. Gives
// kTranslatedEnd after an end command's OWARI line, else kTranslatedLine
// (also when A word 0 is empty and nothing is written). The only change to
// `fields` is the rewrite of a command word that begins with SEND or IN to
// "SENDT" or "IN". Results of the writes are not looked at.
// Inline (script_lines.h): the conversion translates every command with
// it. The small build keeps one copy, out of line, for its size.
#if defined(CMD2SCR_COMPACT)
TranslateResult translate_line(CommandFields& fields, TextStream& work);
#else
HOT_INLINE TranslateResult translate_line(CommandFields& fields,
                                          TextStream& work) {
  return script_writer::write_script_lines(fields, work) ? kTranslatedEnd
                                                        : kTranslatedLine;
}
#endif

// Writes the assignment lines of `fields` to `work`: A[i] lines from A word
// `first_a` and B[i] lines from B word `first_b`, each list up to its first
// empty word or the end of the record, then the C[0] line and the D[0] line
// for the texts that are set. Reads nothing outside the record.
void emit_fields(const CommandFields& fields, TextStream& work, int first_a,
                 int first_b);

#endif  // CMD2SCR_TRANSLATE_TRANSLATOR_H_
