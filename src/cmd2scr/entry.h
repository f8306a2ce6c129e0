// The entry point shared by every host.
#ifndef CMD2SCR_CMD2SCR_ENTRY_H_
#define CMD2SCR_CMD2SCR_ENTRY_H_

#include "cmd2scr/run_context.h"

// Reads arguments 1 to count-1 into `context` (prepared by init_run_context),
// starts exactly one run and gives its result in the low eight bits, the
// process exit status (-1 becomes 255). Everything held for any stream and
// for standard output is written out before it returns.
int run_command_line(RunContext& context, int count,
                     const char* const* arguments);

#endif  // CMD2SCR_CMD2SCR_ENTRY_H_
