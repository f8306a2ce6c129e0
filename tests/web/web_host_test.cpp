// The web page's host, built natively: its files in memory as the seam
// says a host keeps them. The runs on it are held to the native programs
// byte for byte under node (tests/web/compare_native.js).
#include <gtest/gtest.h>

#include <string>

#include "platform/web_host.h"

namespace {

std::string contents(const WebHost& host, const char* name) {
  const WebFile* file = host.find_file(name);
  return file == nullptr ? "(none)" : std::string(file->bytes, file->length);
}

std::string read_all(WebHost& host, HostHandle handle, int chunk) {
  std::string read;
  char buffer[16];
  int count;
  while ((count = host.read_bytes(handle, buffer, chunk)) > 0)
    read.append(buffer, count);
  EXPECT_EQ(count, 0);
  return read;
}

TEST(WebHost, KeepsFilesAsWrittenAndReadsThemBack) {
  WebHost host;
  const std::string bytes("A\r\n\0\x1A\xFF", 6);
  ASSERT_EQ(host.put_file("CMD", bytes.data(), (int)bytes.size()), 0);
  HostHandle in = host.open_existing("CMD", kMayWait);
  ASSERT_NE(in, kNoHandle);
  EXPECT_EQ(read_all(host, in, 4), bytes);
  EXPECT_EQ(host.write_bytes(in, "x", 1), -1) << "a reading handle";
  EXPECT_EQ(host.close_handle(in), 0);
  EXPECT_EQ(host.close_handle(in), -1) << "closed twice";

  // create_truncate cuts an existing file and appends each write.
  HostHandle out = host.create_truncate("CMD", kMayWait);
  ASSERT_NE(out, kNoHandle);
  EXPECT_EQ(host.is_disk_file(out), 1);
  EXPECT_EQ(contents(host, "CMD"), "");
  EXPECT_EQ(host.write_bytes(out, "ab", 2), 0);
  EXPECT_EQ(host.write_bytes(out, "c", 1), 0);
  EXPECT_EQ(host.delete_name("CMD"), -1) << "open files stay";
  EXPECT_EQ(host.put_file("CMD", "z", 1), -1) << "open files stay";
  EXPECT_EQ(host.close_handle(out), 0);
  FileLength length = -1;
  EXPECT_EQ(host.stored_length("CMD", &length), 0);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(contents(host, "CMD"), "abc");

  EXPECT_EQ(host.delete_name("CMD"), 0);
  EXPECT_EQ(host.delete_name("CMD"), -1);
  EXPECT_EQ(host.open_existing("CMD", kMayWait), kNoHandle);
  EXPECT_EQ(host.stored_length("CMD", &length), -1);
}

// open_for_overwrite writes over an existing file's bytes from its start
// and cut_at_length ends it behind them, only at the count written.
TEST(WebHost, WritesOverAFileAndCutsIt) {
  WebHost host;
  EXPECT_EQ(host.open_for_overwrite("CMD"), kNoHandle) << "no such file";
  ASSERT_EQ(host.put_file("CMD", "abcdef", 6), 0);
  HostHandle out = host.open_for_overwrite("CMD");
  ASSERT_NE(out, kNoHandle);
  EXPECT_EQ(host.write_bytes(out, "xy", 2), 0);
  EXPECT_EQ(contents(host, "CMD"), "xycdef");
  EXPECT_EQ(host.cut_at_length(out, 3), -1) << "not the count written";
  EXPECT_EQ(host.cut_at_length(out, 2), 0);
  EXPECT_EQ(host.close_handle(out), 0);
  EXPECT_EQ(contents(host, "CMD"), "xy");
  // Writes past the old end make the file longer.
  out = host.open_for_overwrite("CMD");
  EXPECT_EQ(host.write_bytes(out, "123", 3), 0);
  EXPECT_EQ(host.cut_at_length(out, 3), 0);
  EXPECT_EQ(host.close_handle(out), 0);
  EXPECT_EQ(contents(host, "CMD"), "123");
}

TEST(WebHost, NamesConsoleAndClear) {
  WebHost host;
  EXPECT_EQ(host.same_file("A.TXT", "A.TXT"), 1);
  EXPECT_EQ(host.same_file("A.TXT", "a.txt"), 0);
  EXPECT_EQ(host.create_truncate("", kMayWait), kNoHandle);
  EXPECT_EQ(host.probe_for_writing(""), kProbeRefused);
  EXPECT_EQ(host.probe_for_writing("NEW"), kProbeWritable);
  const std::string long_name(kWebNameSize, 'N');
  EXPECT_EQ(host.put_file(long_name.c_str(), "x", 1), -1);

  HostHandle console = host.console_output();
  EXPECT_EQ(host.is_disk_file(console), 0);
  EXPECT_EQ(host.is_console(console), 0);
  EXPECT_EQ(host.write_bytes(console, "file not found .. X", 19), 0);
  EXPECT_EQ(std::string(host.console().bytes, host.console().length),
            "file not found .. X");

  // The table holds kWebFiles files; clear empties it and the console.
  for (int i = 0; i < kWebFiles; ++i)
    EXPECT_EQ(host.put_file(std::to_string(i).c_str(), "x", 1), 0);
  EXPECT_EQ(host.put_file("ONE MORE", "x", 1), -1);
  EXPECT_EQ(host.put_file("0", "yy", 2), 0) << "replaced in place";
  EXPECT_EQ(contents(host, "0"), "yy");
  host.clear();
  EXPECT_EQ(host.console().length, 0);
  EXPECT_EQ(host.find_file("0"), nullptr);
  EXPECT_EQ(host.put_file("ONE MORE", "x", 1), 0);
}

}  // namespace
