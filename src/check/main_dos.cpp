// Process entry of CMD2CHK.COM on DOS: the program receives its command
// line as one text, the command tail in its PSP, and splits it into file
// names by the same rules as the tool.
#include "check/checker.h"
#include "platform/command_text.h"
#include "platform/dos_host.h"

namespace {

// A command tail holds at most 126 characters, so its arguments with their
// terminating zeros need at most 127 bytes, and there are at most 64 of
// them; argument 0 is the program.
const int kArgumentStorageSize = 128;
const int kMaxArguments = 1 + 64;

CheckContext context;  // the one process object; in .bss, not on the stack

}  // namespace

// Called by the startup code (built for this program under this name) with
// the command tail, ended by a zero byte where DOS put its CR. Gives the
// exit status, handed to DOS as the errorlevel.
// regparm(0): the assembly passes the argument on the stack.
extern "C" __attribute__((regparm(0)))
int cmd2chk_dos_main(const char* command_tail) {
  DosHost host;
  init_check_context(context, host);
  char storage[kArgumentStorageSize];
  const char* arguments[kMaxArguments];
  arguments[0] = "CMD2CHK";
  int count = split_command_text(command_tail, storage, sizeof storage,
                                 arguments + 1, kMaxArguments - 1);
  if (count < 0)
    count = 0;  // cannot happen with a tail DOS made
  return run_checker(context, count + 1, arguments);
}
