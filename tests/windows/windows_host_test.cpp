// The Windows backend's handling of Ctrl-C and Ctrl-Break. A test cannot
// press the keys in a console under Wine, so it calls the console control
// handler as Windows would (on a thread of its own) and checks what the
// host makes of the flag. Each test runs in a process of its own (CTest
// starts one per test), so the flag starts clear in each.
#include "platform/windows_host.h"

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
  ASSERT_TRUE(GetFileAttributesExA("probe-old.tmp", GetFileExInfoStandard, &data));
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
