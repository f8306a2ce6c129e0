// Test helper: holds a file open while another program runs, as a second
// program on the same machine would.
//   hold_open.exe none|read|write FILE PROGRAM [ARGUMENTS]
// "none" lets no one else open FILE at all; "read" lets others read it but
// not write it; "write" lets others read and write it, but not delete or
// rename it. Runs the rest of the command line as it stands, waits for
// it, and exits with its exit code; 120 when FILE or PROGRAM could not be
// opened or started.
#include <windows.h>

#include <cstring>

namespace {

// The text after the first `count` words of `text`; a word is a run of
// other characters than blanks, or a quoted stretch.
char* skip_words(char* text, int count) {
  for (int word = 0; word < count; ++word) {
    while (*text == ' ' || *text == '\t')
      ++text;
    bool quoted = false;
    for (; *text != 0; ++text) {
      if (*text == '"')
        quoted = !quoted;
      else if (!quoted && (*text == ' ' || *text == '\t'))
        break;
    }
  }
  while (*text == ' ' || *text == '\t')
    ++text;
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int kCannotRun = 120;
  if (argc < 4)
    return kCannotRun;
  DWORD share = std::strcmp(argv[1], "read") == 0 ? FILE_SHARE_READ
                : std::strcmp(argv[1], "write") == 0
                    ? FILE_SHARE_READ | FILE_SHARE_WRITE
                    : 0;
  HANDLE held = CreateFileA(argv[2], GENERIC_READ, share, NULL, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  if (held == INVALID_HANDLE_VALUE)
    return kCannotRun;
  STARTUPINFOA startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  char* command = skip_words(GetCommandLineA(), 3);
  if (!CreateProcessA(NULL, command, NULL, NULL, TRUE, 0, NULL, NULL, &startup,
                      &process))
    return kCannotRun;
  DWORD code = kCannotRun;
  if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(process.hProcess, &code))
    code = kCannotRun;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(held);
  return (int)code;
}
