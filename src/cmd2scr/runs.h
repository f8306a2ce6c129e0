// The two runs. Each reads the slots of `context`, gives how it ended (the
// process exit status in its low eight bits) and leaves any stream it still
// holds open for close_open_streams.
#ifndef CMD2SCR_CMD2SCR_RUNS_H_
#define CMD2SCR_CMD2SCR_RUNS_H_

#include "cmd2scr/run_context.h"

// Translates the command file (slot 1) through the work file (slot 2) into
// the script file (slot 4), behind the text of the header file (slot 3).
RunStatus convert_run(RunContext& context);

// Rewrites the command file (slot 1) in place without its marked lines,
// through the work file (slot 2).
RunStatus strip_marked_run(RunContext& context);

#endif  // CMD2SCR_CMD2SCR_RUNS_H_
