// The POSIX host against the real file system: the few decisions it makes
// beyond passing calls through.
#include "textio/posix_host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tool_runner.h"

namespace {

TEST(PosixHostTest, DirectoriesAreNotFiles) {
  TempDir dir;
  PosixHost host;
  mkdir((dir / "SUB").c_str(), 0777);
  EXPECT_EQ(host.open_existing((dir / "SUB").c_str()), kNoHandle);
  EXPECT_EQ(host.create_truncate((dir / "SUB").c_str()), kNoHandle);
  EXPECT_EQ(host.open_existing(""), kNoHandle);
  EXPECT_EQ(host.create_truncate(""), kNoHandle);
}

TEST(PosixHostTest, SameFileFollowsLinks) {
  TempDir dir;
  PosixHost host;
  write_file(dir / "A", "a");
  write_file(dir / "B", "a");
  ASSERT_EQ(symlink("A", (dir / "SOFT").c_str()), 0);
  ASSERT_EQ(link((dir / "A").c_str(), (dir / "HARD").c_str()), 0);
  EXPECT_EQ(host.same_file((dir / "A").c_str(), (dir / "SOFT").c_str()), 1);
  EXPECT_EQ(host.same_file((dir / "HARD").c_str(), (dir / "A").c_str()), 1);
  EXPECT_EQ(host.same_file((dir / "A").c_str(), (dir / "B").c_str()), 0);
  EXPECT_EQ(host.same_file((dir / "A").c_str(), (dir / "MISSING").c_str()), 0);
  EXPECT_EQ(host.same_file((dir / "MISSING").c_str(), (dir / "MISSING").c_str()), 0);
}

TEST(PosixHostTest, WriteReadDeleteRoundTrip) {
  TempDir dir;
  PosixHost host;
  std::string name = dir / "F";
  HostHandle out = host.create_truncate(name.c_str());
  ASSERT_NE(out, kNoHandle);
  EXPECT_EQ(host.write_bytes(out, "abc", 3), 0);
  EXPECT_EQ(host.close_handle(out), 0);
  HostHandle in = host.open_existing(name.c_str());
  char buffer[8];
  EXPECT_EQ(host.read_bytes(in, buffer, sizeof buffer), 3);
  EXPECT_EQ(host.read_bytes(in, buffer, sizeof buffer), 0);
  EXPECT_EQ(host.close_handle(in), 0);
  EXPECT_EQ(host.delete_name(name.c_str()), 0);
  EXPECT_EQ(host.delete_name(name.c_str()), -1);
  HostHandle full = host.create_truncate("/dev/full");
  ASSERT_NE(full, kNoHandle);
  EXPECT_EQ(host.write_bytes(full, "x", 1), -1);
  host.close_handle(full);
}

}  // namespace
