// The Windows host's matcher: FindFirstFileA and FindNextFileA, which give
// the files in the order the file system keeps them.
#include <windows.h>

#include "platform/name_matcher.h"

namespace {

// The files that a find skips, as the shell's own commands do: folders,
// hidden files and system files.
const DWORD kSkippedAttributes =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// A find runs to its last match before the next one starts, so one handle
// at a time is enough.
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

WindowsNameMatcher the_matcher;

}  // namespace

NameMatcher* host_name_matcher() {
  return &the_matcher;
}
