// Process entry on Windows: the host hands the program one command text,
// which the tool splits by its own rules rather than the C runtime's, so
// that every host forms the same arguments from the same text.
#include <windows.h>

#include "platform/command_text.h"
#include "cmd2scr/entry.h"
#include "dostext/text_stream.h"
#include "platform/windows_host.h"

namespace {

// Windows keeps a command line to 32767 characters. Split, a text of n
// characters needs at most n + 1 bytes and has at most n / 2 + 1 arguments.
const int kCommandTextLimit = 32767;
const int kMaxArguments = kCommandTextLimit / 2 + 2;

// Splits the text behind the program name into `arguments` from index 1 on
// (index 0, the program, is never looked at). Gives the count with the
// program, or -1 when the text is longer than Windows allows.
int split_arguments(const char* tail, const char** arguments) {
  static char storage[kCommandTextLimit + 1];
  arguments[0] = "CMD2SCR";
  int count = split_command_text(tail, storage, sizeof storage, arguments + 1,
                                 kMaxArguments - 1);
  return count < 0 ? -1 : count + 1;
}

}  // namespace

int main() {
  // A failed registration leaves Ctrl-C to Windows; the run itself is no
  // worse for it, so it goes on.
  prepare_windows_process();
  WindowsHost host;
  static RunContext context;  // large buffers; kept off the stack
  static const char* arguments[kMaxArguments];
  init_run_context(context, host);
  const char* tail = skip_program_name(GetCommandLineA());
  int count = split_arguments(tail, arguments);
  if (count < 0) {
    // Cannot happen with a command line Windows made; one that breaks its
    // bounds is refused as a whole rather than cut.
    print_message(context.console, kFileNameTooLong, tail);
    return 1;
  }
  // Already in the low eight bits, which is all the host keeps. A break
  // ends the run as a failure, never as success.
  int status = run_command_line(context, count, arguments);
  return windows_break_requested() ? 1 : status;
}
