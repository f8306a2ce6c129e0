// The Windows backend's handling of Ctrl-C and Ctrl-Break. A test cannot
// press the keys in a console under Wine, so it calls the console control
// handler as Windows would (on a thread of its own) and checks what the
// host makes of the flag: set before a call, and set while the host is in
// a Win32 call, where the test takes the call's place in the program's
// import table. Each test runs in a process of its own (CTest starts one
// per test), so the flag starts clear in each.
#include "platform/windows_host.h"

#include <string>

#include <gtest/gtest.h>

namespace {

const char kFileName[] = "break-test.tmp";

// One delivery of a console event: the event and the handler's answer.
struct Delivery {
  DWORD event;
  BOOL answer;
};

DWORD WINAPI deliver_on_thread(LPVOID data) {
  Delivery* delivery = static_cast<Delivery*>(data);
  delivery->answer = console_break_handler(delivery->event);
  return 0;
}

// Calls the handler with `event` on a new thread, as Windows does, and
// gives its answer.
BOOL deliver(DWORD event) {
  Delivery delivery = {event, FALSE};
  HANDLE thread = CreateThread(NULL, 0, deliver_on_thread, &delivery, 0, NULL);
  EXPECT_NE(thread, (HANDLE)NULL);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
  return delivery.answer;
}

HostHandle to_host_handle(HANDLE handle) {
  return (HostHandle)HandleToLong(handle);
}

// The import table entry of a Win32 function, through which every call
// of the program goes, windows_host.cpp's too.
#if defined(_WIN64)
#define IMPORT_ENTRY(function, stack_bytes) "__imp_" #function
#else
#define IMPORT_ENTRY(function, stack_bytes) "__imp__" #function "@" #stack_bytes
#endif
extern "C" void* create_file_entry asm(IMPORT_ENTRY(CreateFileA, 28));
extern "C" void* read_file_entry asm(IMPORT_ENTRY(ReadFile, 20));
extern "C" void* write_file_entry asm(IMPORT_ENTRY(WriteFile, 20));

// Puts `replacement` in the import table entry `entry` for the life of the
// object, and the function that was there back at its end.
class ImportHook {
 public:
  ImportHook(void** entry, void* replacement)
      : entry_(entry), original_(*entry) {
    put(replacement);
  }
  ~ImportHook() { put(original_); }
  void* original() const { return original_; }

 private:
  void put(void* function) {
    DWORD protection;
    ASSERT_TRUE(
        VirtualProtect(entry_, sizeof *entry_, PAGE_READWRITE, &protection));
    *entry_ = function;
    VirtualProtect(entry_, sizeof *entry_, protection, &protection);
  }
  void** entry_;
  void* original_;
};

// The real functions while a hook is in place.
decltype(&CreateFileA) real_create_file;
decltype(&ReadFile) real_read_file;
decltype(&WriteFile) real_write_file;

// Each makes the real call, and a Ctrl-C comes before it returns.
HANDLE WINAPI create_file_then_break(LPCSTR name, DWORD access, DWORD share,
                                     LPSECURITY_ATTRIBUTES security,
                                     DWORD disposition, DWORD flags,
                                     HANDLE model) {
  HANDLE handle = real_create_file(name, access, share, security, disposition,
                                   flags, model);
  deliver(CTRL_C_EVENT);
  return handle;
}

BOOL WINAPI read_file_then_break(HANDLE file, LPVOID buffer, DWORD size,
                                 LPDWORD done, LPOVERLAPPED overlapped) {
  BOOL read = real_read_file(file, buffer, size, done, overlapped);
  deliver(CTRL_C_EVENT);
  return read;
}

// Writes at most 3 bytes, as a pipe or a console may take fewer bytes than
// asked; the Ctrl-C comes during the first write only.
BOOL WINAPI write_part_then_break(HANDLE file, LPCVOID bytes, DWORD size,
                                  LPDWORD done, LPOVERLAPPED overlapped) {
  BOOL written =
      real_write_file(file, bytes, size < 3 ? size : 3, done, overlapped);
  if (!windows_break_requested())
    deliver(CTRL_C_EVENT);
  return written;
}

// The open that a Ctrl-C came in fails: its handle is closed, not given.
TEST(WindowsHostTest, BreakDuringAnOpenFailsIt) {
  WindowsHost host;
  // A file of this test alone: the tests run at the same time.
  const char name[] = "break-open.tmp";
  HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  {
    ImportHook hook(&create_file_entry, (void*)create_file_then_break);
    real_create_file = (decltype(&CreateFileA))hook.original();
    EXPECT_EQ(host.open_existing(name, kMayWait), kNoHandle);
  }
  EXPECT_TRUE(windows_break_requested());
  // No handle was left open: the file opens without sharing.
  file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, NULL);
  EXPECT_NE(file, INVALID_HANDLE_VALUE) << "a handle was left open";
  CloseHandle(file);
  EXPECT_TRUE(DeleteFileA(name));
}

// The same for the create of a file to write (the work file's, say).
TEST(WindowsHostTest, BreakDuringACreateFailsIt) {
  WindowsHost host;
  // A file of this test alone: the tests run at the same time.
  const char name[] = "break-create.tmp";
  {
    ImportHook hook(&create_file_entry, (void*)create_file_then_break);
    real_create_file = (decltype(&CreateFileA))hook.original();
    EXPECT_EQ(host.create_truncate(name, kMayWait), kNoHandle);
  }
  EXPECT_TRUE(windows_break_requested());
  HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, NULL,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  EXPECT_NE(file, INVALID_HANDLE_VALUE) << "a handle was left open";
  CloseHandle(file);
  EXPECT_TRUE(DeleteFileA(name));
}

// A read that a Ctrl-C came in fails, though ReadFile got the bytes: the
// run must not go on with them.
TEST(WindowsHostTest, BreakDuringAReadFailsIt) {
  WindowsHost host;
  HANDLE reading;
  HANDLE writing;
  ASSERT_TRUE(CreatePipe(&reading, &writing, NULL, 0));
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(writing, "FORUM\r\n", 7, &written, NULL));
  char buffer[16];
  {
    ImportHook hook(&read_file_entry, (void*)read_file_then_break);
    real_read_file = (decltype(&ReadFile))hook.original();
    EXPECT_EQ(host.read_bytes(to_host_handle(reading), buffer, sizeof buffer),
              -1);
  }
  EXPECT_TRUE(windows_break_requested());
  CloseHandle(reading);
  CloseHandle(writing);
}

// A write to a file that a Ctrl-C came in part of the way fails: no more
// of it is written. Standard output still takes every byte after that, in
// as many writes as it needs, so the message shows whole.
TEST(WindowsHostTest, BreakDuringAWriteStopsAllButTheConsole) {
  WindowsHost host;
  // A file of this test alone: the tests run at the same time.
  const char name[] = "break-write.tmp";
  HANDLE console_reading;
  HANDLE console_writing;
  ASSERT_TRUE(CreatePipe(&console_reading, &console_writing, NULL, 0));
  HANDLE standard_output = GetStdHandle(STD_OUTPUT_HANDLE);
  ASSERT_TRUE(SetStdHandle(STD_OUTPUT_HANDLE, console_writing));
  HostHandle file = host.create_truncate(name, kMayWait);
  ASSERT_NE(file, kNoHandle);
  const char message[] = "file read error .. CMD.TXT";
  int message_length = (int)sizeof message - 1;
  int console_status;
  int file_status;
  {
    ImportHook hook(&write_file_entry, (void*)write_part_then_break);
    real_write_file = (decltype(&WriteFile))hook.original();
    file_status = host.write_bytes(file, "abcdef", 6);
    console_status =
        host.write_bytes(host.console_output(), message, message_length);
  }
  SetStdHandle(STD_OUTPUT_HANDLE, standard_output);
  EXPECT_TRUE(windows_break_requested());
  EXPECT_EQ(console_status, 0);
  EXPECT_EQ(file_status, -1);
  // With its writing end closed, the pipe gives what it holds and then
  // its end.
  CloseHandle(console_writing);
  std::string shown;
  char chunk[64];
  DWORD count = 0;
  while (ReadFile(console_reading, chunk, sizeof chunk, &count, NULL) &&
         count > 0)
    shown.append(chunk, count);
  EXPECT_EQ(shown, message);
  host.close_handle(file);
  CloseHandle(console_reading);
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExA(name, GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeLow, 3u);
  EXPECT_TRUE(DeleteFileA(name));
}

TEST(WindowsHostTest, PreparesForBatchJobs) {
  ASSERT_TRUE(prepare_windows_process());
  UINT mode = SetErrorMode(0);
  EXPECT_EQ(mode & (SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX),
            (UINT)(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));
  EXPECT_FALSE(windows_break_requested());
}

TEST(WindowsHostTest, OtherEventsAreLeftToWindows) {
  EXPECT_FALSE(deliver(CTRL_CLOSE_EVENT));
  EXPECT_FALSE(deliver(CTRL_LOGOFF_EVENT));
  EXPECT_FALSE(windows_break_requested());
  EXPECT_TRUE(deliver(CTRL_BREAK_EVENT));
  EXPECT_TRUE(windows_break_requested());
}

// After Ctrl-C no file is read, written, opened or deleted any more; an
// open file is still closed (its handle released), but the close reports
// the failure, so the run stops there.
TEST(WindowsHostTest, BreakFailsEveryLaterFileCall) {
  WindowsHost host;
  HostHandle writing = host.create_truncate(kFileName, kMayWait);
  ASSERT_NE(writing, kNoHandle);
  ASSERT_EQ(host.write_bytes(writing, "ab", 2), 0);
  HostHandle reading = host.open_existing(kFileName, kMayWait);
  ASSERT_NE(reading, kNoHandle);

  EXPECT_TRUE(deliver(CTRL_C_EVENT));
  EXPECT_TRUE(windows_break_requested());
  char buffer[4];
  EXPECT_EQ(host.read_bytes(reading, buffer, sizeof buffer), -1);
  EXPECT_EQ(host.write_bytes(writing, "cd", 2), -1);
  EXPECT_EQ(host.open_existing(kFileName, kMayWait), kNoHandle);
  EXPECT_EQ(host.create_truncate("break-test-2.tmp", kMayWait), kNoHandle);
  EXPECT_EQ(host.close_handle(reading), -1);
  EXPECT_EQ(host.close_handle(writing), -1);
  EXPECT_EQ(host.delete_name(kFileName), -1);
  EXPECT_EQ(host.probe_for_writing("break-test-2.tmp"), kProbeRefused);
  FileLength length;
  EXPECT_EQ(host.stored_length(kFileName, &length), -1);

  // Both handles were released, and nothing was deleted or cut.
  HANDLE check = CreateFileA(kFileName, GENERIC_READ | GENERIC_WRITE, 0, NULL,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  ASSERT_NE(check, INVALID_HANDLE_VALUE) << "a handle was left open";
  DWORD size = GetFileSize(check, NULL);
  CloseHandle(check);
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(GetFileAttributesA("break-test-2.tmp"), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(DeleteFileA(kFileName));
}

// While the run holds interrupts, a Ctrl-C fails no call, also the one it
// came in; the run asks for it. Once the hold ends, calls fail again.
TEST(WindowsHostTest, HeldBreakFailsNothingUntilReleased) {
  WindowsHost host;
  // A name of its own: CTest may run the other tests at the same time.
  const char name[] = "break-held.tmp";
  ASSERT_EQ(host.hold_interrupts(), 0);
  EXPECT_EQ(host.interrupted(), 0);
  HostHandle writing;
  {
    ImportHook hook(&create_file_entry, (void*)create_file_then_break);
    real_create_file = (decltype(&CreateFileA))hook.original();
    writing = host.create_truncate(name, kMayWait);
  }
  EXPECT_EQ(host.interrupted(), 1);
  ASSERT_NE(writing, kNoHandle);
  EXPECT_EQ(host.write_bytes(writing, "ab", 2), 0);
  EXPECT_EQ(host.close_handle(writing), 0);
  HostHandle reading = host.open_existing(name, kMayWait);
  ASSERT_NE(reading, kNoHandle);
  char buffer[4];
  EXPECT_EQ(host.read_bytes(reading, buffer, sizeof buffer), 2);
  EXPECT_EQ(host.close_handle(reading), 0);
  FileLength length = 0;
  EXPECT_EQ(host.stored_length(name, &length), 0);
  EXPECT_EQ(length, 2u);
  EXPECT_EQ(host.probe_for_writing(name), kProbeWritable);

  host.release_interrupts();
  EXPECT_EQ(host.interrupted(), 1);
  EXPECT_EQ(host.open_existing(name, kMayWait), kNoHandle);
  EXPECT_EQ(host.delete_name(name), -1);
  EXPECT_TRUE(DeleteFileA(name));
}

// Whether a name can be written is found out without changing the file:
// Windows's own error tells a missing file from a missing folder, and the
// attributes a directory from a read-only file. Devices stay writable.
TEST(WindowsHostTest, ProbeForWriting) {
  WindowsHost host;
  ASSERT_TRUE(CreateDirectoryA("probe-dir", NULL));
  HANDLE file = CreateFileA("probe-old.tmp", GENERIC_WRITE, 0, NULL,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "old", 3, &written, NULL));
  CloseHandle(file);
  // The time is set once the bytes are written, which would move it.
  file = CreateFileA("probe-old.tmp", FILE_WRITE_ATTRIBUTES, 0, NULL,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME long_ago = {0xC89DC000, 0x01C07385};  // 2001-01-01
  ASSERT_TRUE(SetFileTime(file, NULL, NULL, &long_ago));
  CloseHandle(file);
  struct Case {
    const char* name;
    WriteProbe probe;
  };
  // clang-format off
  const Case cases[] = {
      {"probe-old.tmp", kProbeWritable},
      {"probe-new.tmp", kProbeWritable},
      {"probe-dir\\new.tmp", kProbeWritable},
      {"probe-dir", kProbeDirectory},
      {"probe-dir\\", kProbeDirectory},
      {"probe-none\\new.tmp", kProbeNoFolder},
      {"probe-old.tmp\\new.tmp", kProbeNoFolder},
      {"NUL", kProbeWritable},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(host.probe_for_writing(c.name), c.probe) << c.name;
  // The console is a device only while the process has one (a test run
  // may have none): the probe says what the open for writing finds.
  HostHandle console = host.create_truncate("CON", kMayWait);
  EXPECT_EQ(host.probe_for_writing("CON") == kProbeWritable,
            console != kNoHandle);
  if (console != kNoHandle)
    host.close_handle(console);
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(
      GetFileAttributesExA("probe-old.tmp", GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeLow, 3u);
  EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, long_ago.dwLowDateTime);
  EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, long_ago.dwHighDateTime);
  EXPECT_EQ(GetFileAttributesA("probe-new.tmp"), INVALID_FILE_ATTRIBUTES);
  FileLength length = -1;
  EXPECT_EQ(host.stored_length("probe-old.tmp", &length), 0);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(host.stored_length("probe-new.tmp", &length), -1);
  EXPECT_TRUE(DeleteFileA("probe-old.tmp"));
  EXPECT_TRUE(RemoveDirectoryA("probe-dir"));
}

}  // namespace
