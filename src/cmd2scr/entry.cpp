// The tool as the host entries of platform/ start it: one process, one
// command line, exactly one run.
#include "cmd2scr/runs.h"
#include "platform/program.h"

const char kDosProgramName[] = "CMD2SCR";
const char kWindowsProgramName[] = "CMD2SCR";
extern const int kBreakExitStatus = kRunFailed;

// Reads arguments 1 to count-1 into `context` (prepared by
// init_run_context), starts exactly one run and gives its status in the low
// eight bits, the process exit status (kRunWorkFileKept, -1, becomes 255).
// Everything held for any stream and for standard output is written out
// before it returns.
static int run_command_line(RunContext& context, int count,
                            const char* const* arguments) {
  const char* refused = 0;
  RunStatus status;
  if (read_arguments(count, arguments, context.command_line, &refused) != 0) {
    print_message(context.console, kFileNameTooLong, refused);
    status = kRunFailed;
  } else if (context.command_line.strip_marked) {
    status = strip_marked_run(context);
  } else {
    status = convert_run(context);
  }
  close_open_streams(context);
  return status & 0xFF;
}

// The tool's runs are the same on every host: the conventions are not
// looked at.
int program_main(Host& host, const HostConventions& /*conventions*/,
                 int count, const char* const* arguments) {
  static RunContext context;  // the one process object: large buffers, kept
                              // off the stack
  init_run_context(context, host);
  return run_command_line(context, count, arguments);
}
