// Process entry of cmd2chk on POSIX hosts: the shell has expanded any
// wildcards, and findings end in a line feed.
#include "cmd2chk/checker.h"
#include "platform/posix_host.h"

int main(int argc, char** argv) {
  PosixHost host;
  static CheckContext context;  // large buffers; kept off the stack
  init_check_context(context, host);
  return run_checker(context, argc, argv);
}
