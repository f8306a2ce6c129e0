// Process entry on DOS, for every program: the program receives its
// command line as one text, the command tail in its PSP, and splits it
// into arguments itself.
#include "platform/command_text.h"
#include "platform/dos_host.h"
#include "platform/program.h"

namespace {

// A command tail holds at most 126 characters. Each argument takes at least
// one of them and is followed by a blank or the end, so the arguments with
// their terminating zeros never need more than 127 bytes, and there are at
// most 64 of them; argument 0 is the program.
const int kArgumentStorageSize = 128;
const int kMaxArguments = 1 + 64;

}  // namespace

// Called by the startup code (dos/startup.S) with the command tail, ended
// by a zero byte where DOS put its CR. Gives the exit status, handed to DOS
// as the errorlevel.
// regparm(0): the assembly passes the argument on the stack.
extern "C" __attribute__((regparm(0))) int cmd2scr_dos_main(
    const char* command_tail) {
  DosHost host;
  // The package keeps the manuals in its DOC\CMD2SCR directory.
  const HostConventions conventions = {true, &host.lead_bytes(),
                                       "DOC\\CMD2SCR\\%s.DOC"};
  char storage[kArgumentStorageSize];
  const char* arguments[kMaxArguments];
  arguments[0] = kDosProgramName;
  int count = split_command_text(command_tail, storage, sizeof storage,
                                 arguments + 1, kMaxArguments - 1);
  if (count < 0) {
    // Cannot happen with a tail DOS made. One that breaks the bounds is
    // refused as a whole rather than cut, as on Windows: the program gets
    // it as its one argument.
    arguments[1] = command_tail;
    count = 1;
  }
  // A break ends the run as a failure, never as success.
  int status = program_main(host, conventions, count + 1, arguments);
  return host.break_requested() ? kBreakExitStatus : status;
}
