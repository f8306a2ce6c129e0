// Every Win32 call of the tool, each one checked. Names go to the ANSI
// functions exactly as the command line gave them.
#include "platform/windows_host.h"

#include <windows.h>

namespace {

// Set by the console control handler on its own thread and read by the
// run: a handler has no way to reach the run's objects, so this one flag
// is the process's own.
volatile LONG break_requested = 0;

// Win32 keeps kernel handles within 32 bits, so a handle fits a HostHandle
// and comes back unchanged; INVALID_HANDLE_VALUE becomes kNoHandle.
HostHandle to_host(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? kNoHandle
                                        : (HostHandle)HandleToLong(handle);
}

HANDLE to_windows(HostHandle handle) {
  return LongToHandle(handle);
}

// Other programs may read and write a file while the tool has it open, as
// with the C runtime's fopen; the tool guards its own names itself.
const DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

// Gives true when `handle` is a directory. Devices (NUL, CON) and pipes
// carry no file information and count as files, as they do on POSIX hosts.
bool is_directory(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_DISK)
    return false;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info))
    return true;  // a disk file that cannot be looked at is not trusted
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Gives true with the identity of the file `name`: its volume and its
// index on that volume. Directories and locked files can be looked at too.
bool file_identity(const char* name, BY_HANDLE_FILE_INFORMATION* info) {
  HANDLE handle = CreateFileA(
      name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
  if (handle == INVALID_HANDLE_VALUE)
    return false;
  bool known = GetFileInformationByHandle(handle, info) != 0;
  if (!CloseHandle(handle))
    known = false;
  return known;
}

// Room for the full name of any name the tool takes: the working folder
// and a name of up to 4095 characters.
const int kFullNameSize = 8192;

// Fills `full` with the full name Windows gives `name` (drive, folders,
// "." and ".." resolved, / taken for \; the file need not exist), in UTF-16
// so that it can be compared as the file system compares names. Gives its
// length, or 0 when there is none.
int full_name(const char* name, WCHAR* full) {
  char ansi[kFullNameSize];
  DWORD length = GetFullPathNameA(name, kFullNameSize, ansi, NULL);
  if (length == 0 || length >= (DWORD)kFullNameSize)
    return 0;
  return MultiByteToWideChar(CP_ACP, 0, ansi, (int)length, full, kFullNameSize);
}

// True when a break has come and the run does not hold interrupts: then
// no file call stands.
bool break_fails(bool held) {
  return !held && windows_break_requested();
}

// Gives `handle`, or closes it and gives kNoHandle when a break that is
// not held came while it was opened.
HostHandle unless_break(HANDLE handle, bool held) {
  if (!break_fails(held))
    return to_host(handle);
  CloseHandle(handle);
  return kNoHandle;
}

// What an open makes of the file it opened before the tool takes it: false
// when the tool does not take it.
typedef bool (*TakeOpened)(HANDLE handle);

// Reading takes only files, whatever the host lets a name open.
bool is_file_to_read(HANDLE handle) {
  return !is_directory(handle);
}

// Writing takes a file cut to length zero; a device such as NUL has no
// length to cut.
bool cut_to_length_zero(HANDLE handle) {
  return GetFileType(handle) != FILE_TYPE_DISK || SetEndOfFile(handle);
}

// Opens `name` through CreateFileA for `access` as `disposition` says,
// unless a break has come, and gives its handle once `take` took the file;
// else kNoHandle, with a file that `take` refused closed again.
HostHandle open_file(const char* name, DWORD access, DWORD disposition,
                     TakeOpened take, bool held) {
  if (break_fails(held))
    return kNoHandle;
  HANDLE handle = CreateFileA(name, access, kShareReadWrite, NULL, disposition,
                              FILE_ATTRIBUTE_NORMAL, NULL);
  if (handle == INVALID_HANDLE_VALUE)
    return kNoHandle;
  if (!take(handle)) {
    CloseHandle(handle);
    return kNoHandle;
  }
  return unless_break(handle, held);
}

}  // namespace

bool prepare_windows_process() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  return SetConsoleCtrlHandler(console_break_handler, TRUE) != 0;
}

BOOL WINAPI console_break_handler(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
    return FALSE;
  InterlockedExchange(&break_requested, 1);
  return TRUE;
}

bool windows_break_requested() {
  return break_requested != 0;
}

int WindowsHost::hold_interrupts() {
  held_ = true;
  return 0;
}

int WindowsHost::interrupted() {
  return windows_break_requested() ? 1 : 0;
}

void WindowsHost::release_interrupts() {
  held_ = false;
}

// CreateFileA never waits for the other end of a pipe (a busy named pipe
// is refused at once), so every open is one that cannot wait.
HostHandle WindowsHost::open_existing(const char* name, OpenWait) {
  return open_file(name, GENERIC_READ, OPEN_EXISTING, is_file_to_read, held_);
}

HostHandle WindowsHost::create_truncate(const char* name, OpenWait) {
  // CREATE_ALWAYS refuses an existing hidden or system file; opening it
  // and cutting it to length zero treats such a file like any other, as
  // the other hosts do. A read-only file or a directory is still refused.
  return open_file(name, GENERIC_WRITE, OPEN_ALWAYS, cut_to_length_zero, held_);
}

HostHandle WindowsHost::open_for_overwrite(const char* name) {
  if (break_fails(held_))
    return kNoHandle;
  HANDLE handle = CreateFileA(name, GENERIC_WRITE, kShareReadWrite, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (handle == INVALID_HANDLE_VALUE)
    return kNoHandle;
  return unless_break(handle, held_);
}

int WindowsHost::cut_at_length(HostHandle handle, FileLength length) {
  if (break_fails(held_))
    return -1;
  LARGE_INTEGER none;
  none.QuadPart = 0;
  LARGE_INTEGER position;
  if (!SetFilePointerEx(to_windows(handle), none, &position, FILE_CURRENT) ||
      position.QuadPart != length || !SetEndOfFile(to_windows(handle)))
    return -1;
  return break_fails(held_) ? -1 : 0;
}

int WindowsHost::read_bytes(HostHandle handle, char* buffer, int capacity) {
  if (break_fails(held_))
    return -1;
  DWORD count = 0;
  if (!ReadFile(to_windows(handle), buffer, (DWORD)capacity, &count, NULL))
    // A pipe whose writer has gone is at its end, not broken.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  return break_fails(held_) ? -1 : (int)count;
}

int WindowsHost::write_bytes(HostHandle handle, const char* bytes, int count) {
  // A process without standard output has no handle to write to.
  if (handle == kNoHandle)
    return -1;
  // After a break only the message goes out, to standard output.
  bool to_console = handle == console_output();
  while (count > 0) {
    if (break_fails(held_) && !to_console)
      return -1;
    DWORD written = 0;
    if (!WriteFile(to_windows(handle), bytes, (DWORD)count, &written, NULL) ||
        written == 0)
      return -1;
    bytes += written;
    count -= (int)written;
  }
  return 0;
}

int WindowsHost::close_handle(HostHandle handle) {
  if (!CloseHandle(to_windows(handle)))
    return -1;
  return break_fails(held_) ? -1 : 0;
}

int WindowsHost::delete_name(const char* name) {
  if (break_fails(held_))
    return -1;
  return DeleteFileA(name) ? 0 : -1;
}

int WindowsHost::same_file(const char* a, const char* b) {
  BY_HANDLE_FILE_INFORMATION info_a;
  BY_HANDLE_FILE_INFORMATION info_b;
  if (file_identity(a, &info_a) && file_identity(b, &info_b))
    return info_a.dwVolumeSerialNumber == info_b.dwVolumeSerialNumber &&
           info_a.nFileIndexHigh == info_b.nFileIndexHigh &&
           info_a.nFileIndexLow == info_b.nFileIndexLow;
  // A file still to be made is known by its full name.
  WCHAR full_a[kFullNameSize];
  WCHAR full_b[kFullNameSize];
  int length_a = full_name(a, full_a);
  int length_b = full_name(b, full_b);
  if (length_a == 0 || length_b == 0)
    return 0;
  return CompareStringOrdinal(full_a, length_a, full_b, length_b, TRUE) ==
                 CSTR_EQUAL
             ? 1
             : 0;
}

WriteProbe WindowsHost::probe_for_writing(const char* name) {
  // An open of the existing file for writing, with the sharing that
  // create_truncate asks for, neither cuts it nor changes its times;
  // Windows says by its error why a name does not open.
  if (break_fails(held_))
    return kProbeRefused;
  HANDLE handle = CreateFileA(name, GENERIC_WRITE, kShareReadWrite, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (handle != INVALID_HANDLE_VALUE) {
    bool closed = CloseHandle(handle) != 0;
    return closed && !break_fails(held_) ? kProbeWritable : kProbeRefused;
  }
  DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND)
    return kProbeWritable;  // the folder is there
  if (error == ERROR_PATH_NOT_FOUND)
    return kProbeNoFolder;
  // A directory is refused as a read-only file is: the attributes tell.
  DWORD attributes = GetFileAttributesA(name);
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return kProbeDirectory;
  return kProbeRefused;
}

int WindowsHost::stored_length(const char* name, FileLength* length) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (break_fails(held_) ||
      !GetFileAttributesExA(name, GetFileExInfoStandard, &data))
    return -1;
  *length = (FileLength)(((unsigned long long)data.nFileSizeHigh << 32) |
                         data.nFileSizeLow);
  return 0;
}

namespace {

// What looking at a name for a rename found.
enum RenameTarget {
  kPlainFile,   // a file on a disk, of one link, no link or junction
  kNoSuchFile,  // nothing of that name, in a folder that exists
  kNotPlain,    // a device, a folder, a link, a file of several links,
                // one that another program holds open without letting it
                // be deleted, or a name Windows will not say more about
};

// Looks at `name` without opening its text: the open asks only for the
// right to delete, which a rename needs too, and follows no link. Devices
// (CON, NUL) are told by their file type. Fills `info` for a plain file.
RenameTarget look_at(const char* name, BY_HANDLE_FILE_INFORMATION* info) {
  HANDLE handle = CreateFileA(
      name, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      NULL, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
  if (handle == INVALID_HANDLE_VALUE)
    return GetLastError() == ERROR_FILE_NOT_FOUND ? kNoSuchFile : kNotPlain;
  bool plain = GetFileType(handle) == FILE_TYPE_DISK &&
               GetFileInformationByHandle(handle, info) &&
               (info->dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY |
                                          FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
               info->nNumberOfLinks == 1;
  if (!CloseHandle(handle))
    return kNotPlain;
  return plain ? kPlainFile : kNotPlain;
}

// ReplaceFile of the full names: Wine's refuses a name without a folder.
bool replace_file(const char* replaced, const char* replacement) {
  char replaced_full[kFullNameSize];
  char replacement_full[kFullNameSize];
  DWORD length = GetFullPathNameA(replaced, kFullNameSize, replaced_full, NULL);
  if (length == 0 || length >= (DWORD)kFullNameSize)
    return false;
  length = GetFullPathNameA(replacement, kFullNameSize, replacement_full, NULL);
  if (length == 0 || length >= (DWORD)kFullNameSize)
    return false;
  return ReplaceFileA(replaced_full, replacement_full, NULL,
                      REPLACEFILE_IGNORE_MERGE_ERRORS, NULL, NULL) != 0;
}

}  // namespace

// MoveFileEx without MOVEFILE_COPY_ALLOWED stays on one volume; ReplaceFile
// keeps the old script's attributes, owner and access list on the new text.
// A script that another program holds open without sharing its deletion
// is found so before either is tried, and the run copies instead.
int WindowsHost::replace_by_rename(const char* from, const char* to) {
  if (break_fails(held_))
    return -1;
  BY_HANDLE_FILE_INFORMATION work;
  BY_HANDLE_FILE_INFORMATION script;
  if (look_at(from, &work) != kPlainFile)
    return -1;
  switch (look_at(to, &script)) {
    case kNoSuchFile: return MoveFileExA(from, to, 0) ? 0 : -1;
    case kPlainFile:
      if (script.dwVolumeSerialNumber != work.dwVolumeSerialNumber)
        return -1;
      return replace_file(to, from) ? 0 : -1;
    case kNotPlain: break;
  }
  return -1;
}

HostHandle WindowsHost::console_output() {
  HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  // NULL: the process was started without standard output.
  return handle == NULL ? kNoHandle : to_host(handle);
}

int WindowsHost::is_disk_file(HostHandle handle) {
  return GetFileType(to_windows(handle)) == FILE_TYPE_DISK ? 1 : 0;
}

int WindowsHost::is_console(HostHandle handle) {
  // Only a console's screen buffer has a console mode: the call fails for
  // a file, a pipe, the null device and no handle at all.
  DWORD mode = 0;
  if (handle == kNoHandle)
    return 0;
  return GetConsoleMode(to_windows(handle), &mode) ? 1 : 0;
}
