// The POSIX host against the real file system: the few decisions it makes
// beyond passing calls through.
#include "platform/posix_host.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tool_runner.h"

namespace {

TEST(PosixHostTest, DirectoriesAreNotFiles) {
  TempDir dir;
  PosixHost host;
  mkdir((dir / "SUB").c_str(), 0777);
  EXPECT_EQ(host.open_existing((dir / "SUB").c_str(), kMayWait), kNoHandle);
  EXPECT_EQ(host.create_truncate((dir / "SUB").c_str(), kMayWait), kNoHandle);
  EXPECT_EQ(host.open_existing("", kMayWait), kNoHandle);
  EXPECT_EQ(host.create_truncate("", kMayWait), kNoHandle);
}

// How a child that holds interrupts, sends itself SIGINT with the
// disposition `disposition` and the signal blocked or not before the hold,
// and releases them, ends: it exits with 10 + interrupted() when it
// outlives the release.
int held_signal_outcome(void (*disposition)(int), bool blocked_before) {
  pid_t child = fork();
  if (child == 0) {
    signal(SIGINT, disposition);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigprocmask(blocked_before ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
    PosixHost host;
    if (host.hold_interrupts() != 0)
      _exit(2);
    kill(getpid(), SIGINT);
    int seen = host.interrupted();
    host.release_interrupts();
    // The mask is the one from before the hold.
    sigset_t now;
    sigprocmask(SIG_BLOCK, nullptr, &now);
    if (sigismember(&now, SIGINT) != (blocked_before ? 1 : 0))
      _exit(3);
    _exit(10 + seen);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

// A held signal is seen, and takes its default action once released; one
// that is ignored, or that was blocked before the hold, is no interrupt
// and stays as it was.
TEST(PosixHostTest, HeldSignalActsWhenReleased) {
  EXPECT_EQ(held_signal_outcome(SIG_DFL, false), -SIGINT);
  EXPECT_EQ(held_signal_outcome(SIG_IGN, false), 10);
  EXPECT_EQ(held_signal_outcome(SIG_DFL, true), 10);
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
}

// A name that does not exist yet is known by its full name: its folder
// resolved, its last part joined, a link there followed.
TEST(PosixHostTest, SameFileComparesFullNamesOfMissingFiles) {
  TempDir dir;
  PosixHost host;
  mkdir((dir / "SUB").c_str(), 0777);
  ASSERT_EQ(symlink("NEW", (dir / "DANGLING").c_str()), 0);
  ASSERT_EQ(symlink("SUB/../LOOP", (dir / "LOOP").c_str()), 0);
  ASSERT_EQ(symlink(".", (dir / "SUB/HERE").c_str()), 0);
  write_file(dir / "FILE", "f");
  struct Case {
    const char* a;
    const char* b;
    int same;
  };
  // clang-format off
  const Case cases[] = {
      {"NEW", "NEW", 1},
      {"NEW", "./NEW", 1},
      {"SUB/../NEW", "NEW", 1},
      {"SUB//HERE/../SUB/NEW", "SUB/NEW", 1},
      {"DANGLING", "NEW", 1},
      {"DANGLING", "SUB/../DANGLING", 1},
      {"NEW", "SUB/NEW", 0},
      {"NEW", "new", 0},
      // A missing folder: the longest folder that exists, then the rest
      // by its text.
      {"NODIR/NEW", "./NODIR/NEW", 1},
      {"NODIR/NEW", "SUB/../NODIR//NEW", 1},
      {"NODIR/../NEW", "NEW", 1},
      {"SUB/NODIR/../../NEW", "NEW", 1},
      {"NODIR/x/..", "NODIR/.", 1},
      {"FILE/NEW", "./FILE/NEW", 1},  // FILE is no folder
      {"SUB/HERE/NODIR/NEW", "SUB/NODIR/NEW", 1},
      {"NODIR/NEW", "NODIR/new", 0},
      {"NODIR/NEW", "SUB/NODIR/NEW", 0},
      {"LOOP", "LOOP/x", 0},
      {"LOOP/NODIR/x", "LOOP/NODIR/x/.", 0},
      {"SUB/", "SUB/.", 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " against " + c.b);
    EXPECT_EQ(host.same_file((dir / c.a).c_str(), (dir / c.b).c_str()), c.same);
  }
  // Relative names go from the working folder, as the tool's are.
  std::string here = std::filesystem::current_path().string();
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(host.same_file("NEW", (dir / "NEW").c_str()), 1);
  EXPECT_EQ(host.same_file("SUB/../NEW", "./NEW"), 1);
  EXPECT_EQ(host.same_file("NODIR/TMP.TXT", "./NODIR/TMP.TXT"), 1);
  EXPECT_EQ(host.same_file((dir / "NODIR/x").c_str(), "NODIR/x"), 1);
  std::filesystem::current_path(here);
}

// Whether a name can be written is found out without changing anything
// and without waiting; a FIFO or device is not opened at all.
TEST(PosixHostTest, ProbeForWriting) {
  TempDir dir;
  PosixHost host;
  mkdir((dir / "SUB").c_str(), 0777);
  write_file(dir / "FILE", "old");
  ASSERT_EQ(mkfifo((dir / "FIFO").c_str(), 0666), 0);
  struct timespec long_ago[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir / "FILE").c_str(), long_ago, 0), 0);
  struct Case {
    std::string name;
    WriteProbe probe;
  };
  // clang-format off
  const Case cases[] = {
      {dir / "FILE", kProbeWritable},
      {dir / "NEW", kProbeWritable},
      {dir / "SUB/NEW", kProbeWritable},
      {dir / "SUB", kProbeDirectory},
      {dir / "SUB/", kProbeDirectory},
      {dir / "NODIR/NEW", kProbeNoFolder},
      {dir / "NODIR/", kProbeNoFolder},
      {dir / "FILE/NEW", kProbeNoFolder},
      {dir / "FIFO", kProbeWritable},  // no reader: an open would fail
      {"/dev/null", kProbeWritable},
      {"/", kProbeDirectory},
      {"/NO-SUCH-FOLDER/NEW", kProbeNoFolder},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(host.probe_for_writing(c.name.c_str()), c.probe) << c.name;
  struct stat info;
  ASSERT_EQ(stat((dir / "FILE").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtim.tv_sec, 1000);
  EXPECT_EQ(read_file(dir / "FILE"), "old");
  EXPECT_FALSE(file_exists(dir / "NEW"));
  // Relative names go from the working folder.
  std::string here = std::filesystem::current_path().string();
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(host.probe_for_writing("NEW"), kProbeWritable);
  EXPECT_EQ(host.probe_for_writing("NODIR/NEW"), kProbeNoFolder);
  std::filesystem::current_path(here);
}

TEST(PosixHostTest, StoredLength) {
  TempDir dir;
  PosixHost host;
  write_file(dir / "FILE", "12345");
  FileLength length = -1;
  EXPECT_EQ(host.stored_length((dir / "FILE").c_str(), &length), 0);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(host.stored_length((dir / "MISSING").c_str(), &length), -1);
}

// An open that may not wait returns at once on a FIFO that nobody else has
// open, and the handle it gives is an ordinary blocking one.
TEST(PosixHostTest, OpenWithoutWaitingNeverBlocks) {
  TempDir dir;
  PosixHost host;
  std::string fifo = dir / "FIFO";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  EXPECT_EQ(host.create_truncate(fifo.c_str(), kNoWait), kNoHandle);
  HostHandle in = host.open_existing(fifo.c_str(), kNoWait);
  ASSERT_NE(in, kNoHandle);
  EXPECT_EQ(fcntl(in, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(host.is_disk_file(in), 0);
  HostHandle out = host.create_truncate(fifo.c_str(), kNoWait);
  ASSERT_NE(out, kNoHandle);  // now it has a reader
  EXPECT_EQ(fcntl(out, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(host.close_handle(out), 0);
  EXPECT_EQ(host.close_handle(in), 0);
  std::string name = dir / "F";
  HostHandle file = host.create_truncate(name.c_str(), kNoWait);
  ASSERT_NE(file, kNoHandle);
  EXPECT_EQ(host.is_disk_file(file), 1);
  EXPECT_EQ(host.close_handle(file), 0);
}

TEST(PosixHostTest, WriteReadDeleteRoundTrip) {
  TempDir dir;
  PosixHost host;
  std::string name = dir / "F";
  HostHandle out = host.create_truncate(name.c_str(), kMayWait);
  ASSERT_NE(out, kNoHandle);
  EXPECT_EQ(host.write_bytes(out, "abc", 3), 0);
  EXPECT_EQ(host.close_handle(out), 0);
  HostHandle in = host.open_existing(name.c_str(), kMayWait);
  char buffer[8];
  EXPECT_EQ(host.read_bytes(in, buffer, sizeof buffer), 3);
  EXPECT_EQ(host.read_bytes(in, buffer, sizeof buffer), 0);
  EXPECT_EQ(host.close_handle(in), 0);
  EXPECT_EQ(host.delete_name(name.c_str()), 0);
  EXPECT_EQ(host.delete_name(name.c_str()), -1);
  HostHandle full = host.create_truncate("/dev/full", kMayWait);
  ASSERT_NE(full, kNoHandle);
  EXPECT_EQ(host.write_bytes(full, "x", 1), -1);
  host.close_handle(full);
}

}  // namespace
