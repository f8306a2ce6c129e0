// cmd2chk as the host entries of platform/ start it.
#include "check/checker.h"
#include "platform/program.h"

const char kDosProgramName[] = "CMD2CHK";
const char kWindowsProgramName[] = "cmd2chk";

int program_main(Host& host, int count, const char* const* arguments) {
  static CheckContext context;  // the one process object: large buffers,
                                // kept off the stack
  init_check_context(context, host);
  return run_checker(context, count, arguments);
}
