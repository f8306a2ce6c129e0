// The DOS host's matcher: DOS's own find functions (INT 21h 4Eh and 4Fh),
// which give the files in the order DOS keeps them.
#include "platform/name_matcher.h"

#include "platform/dos_call.h"

namespace {

// Attributes for the find: none, so that only ordinary files match (no
// hidden or system file, no directory), as COPY and TYPE take them.
const unsigned short kOrdinaryFiles = 0;
// Where the found name stands in the transfer area, and its size there.
const int kFoundNameOffset = 0x1E;
const int kTransferAreaSize = 43;

// Calls INT 21h with AX, CX and DX; gives true when it reports success.
bool call_dos(unsigned short ax, unsigned short cx, const void* dx) {
  DosRegisters registers = {ax, 0, cx, offset_of(dx), 0, 0};
  return call_dos(registers);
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

DosNameMatcher the_matcher;

}  // namespace

NameMatcher* host_name_matcher() {
  return &the_matcher;
}
