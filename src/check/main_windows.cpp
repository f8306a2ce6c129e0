// Process entry of cmd2chk on Windows: the host hands the program one
// command text, which it splits by the same rules as the tool, so that a
// file name reaches both programs alike.
#include <windows.h>

#include "check/checker.h"
#include "platform/command_text.h"
#include "platform/windows_host.h"

namespace {

// Windows keeps a command line to 32767 characters. Split, a text of n
// characters needs at most n + 1 bytes and has at most n / 2 + 1 arguments.
const int kCommandTextLimit = 32767;
const int kMaxArguments = kCommandTextLimit / 2 + 2;

}  // namespace

int main() {
  WindowsHost host;
  static CheckContext context;  // large buffers; kept off the stack
  static char storage[kCommandTextLimit + 1];
  static const char* arguments[kMaxArguments];
  init_check_context(context, host);
  arguments[0] = "cmd2chk";
  int count = split_command_text(skip_program_name(GetCommandLineA()),
                                 storage, sizeof storage, arguments + 1,
                                 kMaxArguments - 1);
  if (count < 0)
    count = 0;  // cannot happen with a command line Windows made
  return run_checker(context, count + 1, arguments);
}
