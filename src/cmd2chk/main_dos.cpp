// Process entry of CMD2CHK.COM on DOS: the program receives its command
// line as one text, the command tail in its PSP, and splits it into file
// names by the same rules as the tool. File names with wildcards are
// expanded by DOS's own find functions, in the order DOS gives.
#include "cmd2chk/checker.h"
#include "platform/command_text.h"
#include "platform/dos_host.h"

namespace {

// A command tail holds at most 126 characters, so its arguments with their
// terminating zeros need at most 127 bytes, and there are at most 64 of
// them; argument 0 is the program.
const int kArgumentStorageSize = 128;
const int kMaxArguments = 1 + 64;

// The services of INT 21h that find files.
const unsigned short kSetTransferArea = 0x1A00;
const unsigned short kFindFirst = 0x4E00;
const unsigned short kFindNext = 0x4F00;
// Attributes for the find: none, so that only ordinary files match (no
// hidden or system file, no directory), as COPY and TYPE take them.
const unsigned short kOrdinaryFiles = 0;
// Where the found name stands in the transfer area, and its size there.
const int kFoundNameOffset = 0x1E;
const int kTransferAreaSize = 43;

// Calls INT 21h with AX, CX and DX; gives true when it reports success.
bool call_dos(unsigned short ax, unsigned short cx, const void* dx) {
  bool carry;
  asm volatile("int $0x21"
               : "=@ccc"(carry), "+a"(ax), "+c"(cx)
               : "d"((unsigned short)(unsigned long)dx)
               : "bx", "memory");
  return !carry;
}

// DOS's find functions, with a transfer area of their own rather than the
// one in the PSP, which the command tail shares.
class DosNameMatcher : public NameMatcher {
 public:
  bool first_match(const char* pattern, char* name, int capacity) override {
    directory_ = pattern;
    directory_length_ = 0;
    for (int i = 0; pattern[i] != 0; ++i) {
      if (pattern[i] == '\\' || pattern[i] == '/' || pattern[i] == ':')
        directory_length_ = i + 1;
    }
    call_dos(kSetTransferArea, 0, transfer_area_);
    return call_dos(kFindFirst, kOrdinaryFiles, pattern) &&
           copy_name(name, capacity);
  }

  bool next_match(char* name, int capacity) override {
    return call_dos(kFindNext, 0, 0) && copy_name(name, capacity);
  }

 private:
  // Puts the pattern's drive and directory and the found name into `name`.
  bool copy_name(char* name, int capacity) {
    const char* found = transfer_area_ + kFoundNameOffset;
    int at = 0;
    for (int i = 0; i < directory_length_ && at < capacity - 1; ++i)
      name[at++] = directory_[i];
    for (int i = 0; found[i] != 0 && at < capacity - 1; ++i)
      name[at++] = found[i];
    name[at] = 0;
    return true;
  }

  const char* directory_;
  int directory_length_;
  char transfer_area_[kTransferAreaSize];
};

CheckContext context;  // the one process object; in .bss, not on the stack

}  // namespace

// Called by the startup code (built for this program under this name) with
// the command tail, ended by a zero byte where DOS put its CR. Gives the
// exit status, handed to DOS as the errorlevel.
// regparm(0): the assembly passes the argument on the stack.
extern "C" __attribute__((regparm(0)))
int cmd2chk_dos_main(const char* command_tail) {
  DosHost host;
  DosNameMatcher matcher;
  init_check_context(context, host);
  context.dos_conventions = true;
  context.matcher = &matcher;
  context.lead_bytes = host.lead_bytes();
  char storage[kArgumentStorageSize];
  const char* arguments[kMaxArguments];
  arguments[0] = "CMD2CHK";
  int count = split_command_text(command_tail, storage, sizeof storage,
                                 arguments + 1, kMaxArguments - 1);
  if (count < 0)
    count = 0;  // cannot happen with a tail DOS made
  int status = run_checker(context, count + 1, arguments);
  // After Ctrl-C every file call fails: what was checked is not all.
  return host.break_requested() ? kCheckUnreadable : status;
}
