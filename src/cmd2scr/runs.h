// The two runs. Each reads the slots of `context`, gives the exit status of
// the process (0 when it completed and deleted its work file, -1 when that
// deletion failed, 1 after a failure message) and leaves any stream it still
// holds open for close_open_streams.
#ifndef CMD2SCR_CMD2SCR_RUNS_H_
#define CMD2SCR_CMD2SCR_RUNS_H_

#include "cmd2scr/run_context.h"

// Translates the command file (slot 1) through the work file (slot 2) into
// the script file (slot 4), behind the text of the header file (slot 3).
int convert_run(RunContext& context);

// Rewrites the command file (slot 1) in place without its marked lines,
// through the work file (slot 2).
int strip_marked_run(RunContext& context);

#endif  // CMD2SCR_CMD2SCR_RUNS_H_
