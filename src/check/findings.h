// Writing findings: each is one console line "FILE:LINE: message", built
// from parts so that no part needs a buffer of its own.
#ifndef CMD2SCR_CHECK_FINDINGS_H_
#define CMD2SCR_CHECK_FINDINGS_H_

#include "check/checker.h"

// Starts a finding on line `line_number` of the file being checked and
// counts it.
void begin_finding(CheckContext& context, int line_number);

// Adds `pattern` with "%s" replaced by `text` and "%d" by `number`, as
// fill_pattern fills them, and each tab shown as "<TAB>".
void say_pattern(CheckContext& context, const char* pattern, const char* text,
                 int number);

// Writes a whole finding on line `line_number`: begin_finding, say_pattern
// and end_finding.
void report_finding(CheckContext& context, int line_number,
                    const char* pattern, const char* text, int number);

// Adds `text` as it stands.
void say(CheckContext& context, const char* text);

// Adds the `length` bytes at `bytes` with each tab shown as "<TAB>", so
// that a tab in a word can be seen.
void say_shown(CheckContext& context, const char* bytes, int length);

// say_shown of a zero-terminated text.
void say_text(CheckContext& context, const char* text);

// Adds the words of list `kind` from `first` up to the last set word that
// are set, separated by `separator`, or by ", " and the last two by " and "
// when `separator` is null. Gives how many it added.
int say_words(CheckContext& context, FieldKind kind, int first,
               const char* separator);

// True when list `kind` holds a set word at `first` or later.
bool has_word_from(const CommandFields& fields, FieldKind kind, int first);

// Ends the finding with its line end.
void end_finding(CheckContext& context);

// Adds the line of the captured script that begins with `prefix` (the last
// such line when `last` is set). Gives false, adding nothing, when there
// is none.
bool say_script_line(CheckContext& context, const char* prefix, bool last);

#endif  // CMD2SCR_CHECK_FINDINGS_H_
