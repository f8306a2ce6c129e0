// Process entry of cmd2chk on Windows: the host hands the program one
// command text, which it splits by the same rules as the tool, so that a
// file name reaches both programs alike. File names with wildcards are
// expanded by Windows's own find functions, in the order they give.
#include <windows.h>

#include "cmd2chk/checker.h"
#include "platform/command_text.h"
#include "platform/windows_host.h"

namespace {

// Windows keeps a command line to 32767 characters. Split, a text of n
// characters needs at most n + 1 bytes and has at most n / 2 + 1 arguments.
const int kCommandTextLimit = 32767;
const int kMaxArguments = kCommandTextLimit / 2 + 2;

// The files that a find skips, as the shell's own commands do: folders,
// hidden files and system files.
const DWORD kSkippedAttributes =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// FindFirstFileA and FindNextFileA. A find runs to its last match before
// the next one starts, so one handle at a time is enough.
class WindowsNameMatcher : public NameMatcher {
 public:
  WindowsNameMatcher() : find_(INVALID_HANDLE_VALUE) {}

  bool first_match(const char* pattern, char* name, int capacity) override {
    close_find();
    directory_ = pattern;
    directory_length_ = 0;
    for (int i = 0; pattern[i] != 0; ++i) {
      if (pattern[i] == '\\' || pattern[i] == '/' || pattern[i] == ':')
        directory_length_ = i + 1;
    }
    find_ = FindFirstFileA(pattern, &found_);
    if (find_ == INVALID_HANDLE_VALUE)
      return false;
    return take_match(name, capacity);
  }

  bool next_match(char* name, int capacity) override {
    if (find_ == INVALID_HANDLE_VALUE || !FindNextFileA(find_, &found_)) {
      close_find();
      return false;
    }
    return take_match(name, capacity);
  }

  ~WindowsNameMatcher() { close_find(); }

 private:
  void close_find() {
    if (find_ != INVALID_HANDLE_VALUE)
      FindClose(find_);
    find_ = INVALID_HANDLE_VALUE;
  }

  // Puts the found file's name, behind the pattern's drive and folder,
  // into `name`; passes over the files that a find skips.
  bool take_match(char* name, int capacity) {
    while ((found_.dwFileAttributes & kSkippedAttributes) != 0) {
      if (!FindNextFileA(find_, &found_)) {
        close_find();
        return false;
      }
    }
    int at = 0;
    for (int i = 0; i < directory_length_ && at < capacity - 1; ++i)
      name[at++] = directory_[i];
    for (int i = 0; found_.cFileName[i] != 0 && at < capacity - 1; ++i)
      name[at++] = found_.cFileName[i];
    name[at] = 0;
    return true;
  }

  HANDLE find_;
  WIN32_FIND_DATAA found_;
  const char* directory_;
  int directory_length_;
};

}  // namespace

int main() {
  // A failed registration leaves Ctrl-C to Windows; the check itself is no
  // worse for it, so it goes on.
  prepare_windows_process();
  WindowsHost host;
  WindowsNameMatcher matcher;
  static CheckContext context;  // large buffers; kept off the stack
  static char storage[kCommandTextLimit + 1];
  static const char* arguments[kMaxArguments];
  init_check_context(context, host);
  context.dos_conventions = true;
  context.matcher = &matcher;
  arguments[0] = "cmd2chk";
  int count = split_command_text(skip_program_name(GetCommandLineA()),
                                 storage, sizeof storage, arguments + 1,
                                 kMaxArguments - 1);
  if (count < 0)
    count = 0;  // cannot happen with a command line Windows made
  int status = run_checker(context, count + 1, arguments);
  // After Ctrl-C every file call fails: what was checked is not all.
  return windows_break_requested() ? kCheckUnreadable : status;
}
