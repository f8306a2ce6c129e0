// The check of a header file ("--header"): the conversion copies a header
// into the script as it stands, so a person reading it sees what the
// script gets, but for the DOS text rules of the copy. Those are what this
// check reports: the text after a Ctrl-Z, which never reaches the script;
// a last line without a line end, which the first line of the body runs
// on behind; and a CR without a line feed, which ends no line.
#ifndef CMD2SCR_CMD2CHK_HEADER_CHECK_H_
#define CMD2SCR_CMD2CHK_HEADER_CHECK_H_

#include "cmd2chk/checker.h"

// Reads the open header on `handle` to its end and reports what the copy
// does to it, in the order of the places, for the file context.file.name.
// Gives 0, or -1 when a read failed.
int check_header_text(CheckContext& context, HostHandle handle);

#endif  // CMD2SCR_CMD2CHK_HEADER_CHECK_H_
