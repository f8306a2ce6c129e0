// The comparison of a line's two readings, and the findings that explain
// where they part.
#ifndef CMD2SCR_CMD2CHK_LINE_CHECK_H_
#define CMD2SCR_CMD2CHK_LINE_CHECK_H_

#include "cmd2chk/checker.h"

// Compares what the tool wrote for the line in context.line (its first
// piece in context.tool_script, its later pieces summed up in the line
// state) with what the plain reading of the line asks for, and reports
// each difference, with its cause where one is known, in column order.
// Reports nothing for a line whose script is the one it seems to ask for.
void check_line(CheckContext& context);

// The line of `script` that says what its command does (a gosub, SG or
// OWARI line), with its length, CR LF not counted, in `*length`; null when
// the script has none.
const char* call_line(const char* script, int* length);

#if !defined(CMD2SCR_COMPACT)
// True when the line, read whole in one piece, reads alike both ways, as
// its bytes and the keyword of its command word tell: check_line then
// finds nothing to compare (a fast path, line_check.cpp says of what).
bool reads_plainly(const LineState& line);
#endif

#endif  // CMD2SCR_CMD2CHK_LINE_CHECK_H_
