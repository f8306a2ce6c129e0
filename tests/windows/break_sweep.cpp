// The tool's "-ATO" run (CMD.TXT WORK.TMP -ATO in the current directory) on
// the real Windows host, with a Ctrl-C at the N-th Win32 file call: the
// program takes the place of the functions in its own import table, as the
// host tests do, and calls the console handler as Windows would, on a
// thread of its own, once the N-th call is made. The break flag cannot be
// cleared, so each N is a process of its own (break_sweep.sh starts them).
// Usage: break_sweep N (0: no break). Prints "calls COUNT" to standard
// error and gives the tool's status as the host's entry would.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include "platform/program.h"
#include "platform/windows_host.h"

namespace {

int target_call = 0;
int file_calls = 0;
bool delivering = false;

DWORD WINAPI deliver_on_thread(LPVOID) {
  console_break_handler(CTRL_C_EVENT);
  return 0;
}

// Counts one file call, made, and delivers the Ctrl-C after the N-th.
void count_call() {
  if (delivering || ++file_calls != target_call)
    return;
  delivering = true;
  HANDLE thread = CreateThread(NULL, 0, deliver_on_thread, NULL, 0, NULL);
  if (thread != NULL) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  delivering = false;
}

#if defined(_WIN64)
#define IMPORT_ENTRY(function, stack_bytes) "__imp_" #function
#else
#define IMPORT_ENTRY(function, stack_bytes) "__imp__" #function "@" #stack_bytes
#endif
extern "C" void* create_file_entry asm(IMPORT_ENTRY(CreateFileA, 28));
extern "C" void* read_file_entry asm(IMPORT_ENTRY(ReadFile, 20));
extern "C" void* write_file_entry asm(IMPORT_ENTRY(WriteFile, 20));
extern "C" void* close_handle_entry asm(IMPORT_ENTRY(CloseHandle, 4));
extern "C" void* delete_file_entry asm(IMPORT_ENTRY(DeleteFileA, 4));
extern "C" void* attributes_entry asm(IMPORT_ENTRY(GetFileAttributesExA, 12));
extern "C" void* set_end_entry asm(IMPORT_ENTRY(SetEndOfFile, 4));

decltype(&CreateFileA) real_create_file;
decltype(&ReadFile) real_read_file;
decltype(&WriteFile) real_write_file;
decltype(&CloseHandle) real_close_handle;
decltype(&DeleteFileA) real_delete_file;
decltype(&GetFileAttributesExA) real_attributes;
decltype(&SetEndOfFile) real_set_end;

HANDLE WINAPI counted_create_file(LPCSTR name, DWORD access, DWORD share,
                                  LPSECURITY_ATTRIBUTES security,
                                  DWORD disposition, DWORD flags,
                                  HANDLE model) {
  HANDLE handle = real_create_file(name, access, share, security, disposition,
                                   flags, model);
  count_call();
  return handle;
}

BOOL WINAPI counted_read_file(HANDLE file, LPVOID buffer, DWORD size,
                              LPDWORD done, LPOVERLAPPED overlapped) {
  BOOL result = real_read_file(file, buffer, size, done, overlapped);
  count_call();
  return result;
}

BOOL WINAPI counted_write_file(HANDLE file, LPCVOID bytes, DWORD size,
                               LPDWORD done, LPOVERLAPPED overlapped) {
  BOOL result = real_write_file(file, bytes, size, done, overlapped);
  count_call();
  return result;
}

BOOL WINAPI counted_close_handle(HANDLE handle) {
  BOOL result = real_close_handle(handle);
  count_call();
  return result;
}

BOOL WINAPI counted_delete_file(LPCSTR name) {
  BOOL result = real_delete_file(name);
  count_call();
  return result;
}

BOOL WINAPI counted_attributes(LPCSTR name, GET_FILEEX_INFO_LEVELS level,
                               LPVOID data) {
  BOOL result = real_attributes(name, level, data);
  count_call();
  return result;
}

// The cut behind the command file's rewritten text.
BOOL WINAPI counted_set_end(HANDLE file) {
  BOOL result = real_set_end(file);
  count_call();
  return result;
}

// Puts `replacement` in the import table entry `entry` and gives what was
// there.
void* hook(void** entry, void* replacement) {
  DWORD protection;
  void* original = *entry;
  VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection);
  *entry = replacement;
  VirtualProtect(entry, sizeof *entry, protection, &protection);
  return original;
}

}  // namespace

int main(int argc, char** argv) {
  target_call = argc > 1 ? atoi(argv[1]) : 0;
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  real_create_file = (decltype(&CreateFileA))hook(&create_file_entry,
                                                  (void*)counted_create_file);
  real_read_file =
      (decltype(&ReadFile))hook(&read_file_entry, (void*)counted_read_file);
  real_write_file =
      (decltype(&WriteFile))hook(&write_file_entry, (void*)counted_write_file);
  real_close_handle = (decltype(&CloseHandle))hook(&close_handle_entry,
                                                   (void*)counted_close_handle);
  real_delete_file = (decltype(&DeleteFileA))hook(&delete_file_entry,
                                                  (void*)counted_delete_file);
  real_attributes = (decltype(&GetFileAttributesExA))hook(
      &attributes_entry, (void*)counted_attributes);
  real_set_end =
      (decltype(&SetEndOfFile))hook(&set_end_entry, (void*)counted_set_end);

  WindowsHost host;
  const HostConventions conventions = {true, 0, "%s.TXT"};
  const char* arguments[] = {kWindowsProgramName, "CMD.TXT", "WORK.TMP",
                             "-ATO"};
  int status = program_main(host, conventions, 4, arguments);
  int calls = file_calls;
  delivering = true;  // the calls below are the test's own
  fprintf(stderr, "calls %d\n", calls);
  return windows_break_requested() ? kBreakExitStatus : status;
}
