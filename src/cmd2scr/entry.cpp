// The tool as the host entries of platform/ start it: one process, one
// command line, exactly one run; or the usage or the version, when the
// command line asks for it.
#include "cmd2scr/runs.h"
#include "common/usage.h"
#include "platform/program.h"

#ifndef CMD2SCR_VERSION
#error "the build defines CMD2SCR_VERSION, the project's version"
#endif

const char kDosProgramName[] = "CMD2SCR";
const char kWindowsProgramName[] = "CMD2SCR";
extern const int kBreakExitStatus = kRunFailed;

static const ProgramUsage kUsage = {
    "cmd2scr", kDosProgramName,
    "usage: cmd2scr command-file work-file header-file script-file\n"
    "       cmd2scr command-file work-file -ATO\n",
    "cmd2scr " CMD2SCR_VERSION "\n"};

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
    show_message(context, kFileNameTooLong, refused);
    status = kRunFailed;
  } else if (context.command_line.strip_marked) {
    status = strip_marked_run(context);
  } else {
    status = convert_run(context);
  }
  close_open_streams(context);
  return status & 0xFF;
}

// The runs are the same on every host; the conventions give the line end
// of the message on a terminal, and the usage's form.
int program_main(Host& host, const HostConventions& conventions, int count,
                 const char* const* arguments) {
  // No argument at all fails as it always has, with status 1, which a
  // batch file may test.
  int status = answer_usage_request(host, conventions, kUsage, count, arguments,
                                    kRunFailed);
  if (status != kRunProgram)
    return status;
  static RunContext context;  // the one process object: large buffers, kept
                              // off the stack
  init_run_context(context, host);
  context.line_end = conventions.console_line_end();
  return run_command_line(context, count, arguments);
}
