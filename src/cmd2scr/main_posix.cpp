// Process entry on POSIX hosts: the host hands an argument vector directly.
#include "cmd2scr/entry.h"
#include "platform/posix_host.h"

int main(int argc, char** argv) {
  PosixHost host;
  static RunContext context;  // large buffers; kept off the stack
  init_run_context(context, host);
  return run_command_line(context, argc, argv);
}
