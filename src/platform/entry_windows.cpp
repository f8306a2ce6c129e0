// Process entry on Windows, for every program: the host hands over one
// command text, which is split by the rules of command_text.h rather than
// the C runtime's, so that every host forms the same arguments from the
// same text.
#include <windows.h>

#include "platform/command_text.h"
#include "platform/program.h"
#include "platform/windows_host.h"

namespace {

// Windows keeps a command line to 32767 characters. Split, a text of n
// characters needs at most n + 1 bytes and has at most n / 2 + 1 arguments.
// So a text that does not fit has more bytes than any file name (the ANSI
// form of a command line can, in a double-byte code page).
const int kCommandTextLimit = 32767;
const int kMaxArguments = kCommandTextLimit / 2 + 2;
static_assert(kCommandTextLimit > kMaxNameLength,
              "a command text that does not fit is no file name");

}  // namespace

int main() {
  // A failed registration leaves Ctrl-C to Windows; the run itself is no
  // worse for it, so it goes on.
  prepare_windows_process();
  WindowsHost host;
  // No lead-byte table is read here: a program takes its own default. The
  // package holds each manual as NAME.TXT beside the program.
  const HostConventions conventions = {true, 0, "%s.TXT"};
  static char storage[kCommandTextLimit + 1];
  static const char* arguments[kMaxArguments];
  arguments[0] = kWindowsProgramName;
  const char* tail = skip_program_name(GetCommandLineA());
  int count = split_command_text(tail, storage, sizeof storage, arguments + 1,
                                 kMaxArguments - 1);
  if (count < 0) {
    // A text this long is refused as a whole rather than cut: the program
    // gets it as its one argument, too long for a file name.
    arguments[1] = tail;
    count = 1;
  }
  // The program's status is in the low eight bits, which is all the host
  // keeps. A break ends the run as a failure, never as success.
  int status = program_main(host, conventions, count + 1, arguments);
  return windows_break_requested() ? kBreakExitStatus : status;
}
