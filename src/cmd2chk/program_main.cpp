// cmd2chk as the host entries of platform/ start it.
#include "cmd2chk/checker.h"
#include "platform/name_matcher.h"
#include "platform/program.h"

const char kDosProgramName[] = "CMD2CHK";
const char kWindowsProgramName[] = "cmd2chk";
// After Ctrl-C every file call fails: what was checked is not all.
extern const int kBreakExitStatus = kCheckUnreadable;

int program_main(Host& host, const HostConventions& conventions, int count,
                 const char* const* arguments) {
  static CheckContext context;  // the one process object: large buffers,
                                // kept off the stack
  init_check_context(context, host);
  context.conventions = conventions;
  context.matcher = host_name_matcher();
  if (conventions.lead_bytes != 0)
    context.lead_bytes = *conventions.lead_bytes;
  return run_checker(context, count, arguments);
}
