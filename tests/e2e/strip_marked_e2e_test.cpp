// The "-ATO" run of the built tool on real files.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tool_runner.h"

namespace {

const char kOriginal[] = "FORUM X\r\n#a\r\na#\nFORUM X # note\r\nlast a#b";
const char kFiltered[] = "FORUM X\r\na#\r\n";

TEST(StripMarkedE2ETest, RewritesTheCommandFileInPlace) {
  TempDir dir;
  write_file(dir / "CMD.TXT", kOriginal);
  write_file(dir / "HDR.TXT", "h");
  ToolResult result = run_tool(
      dir.path(), {"CMD.TXT", "-Ato", "TMP.TXT", "HDR.TXT", "OUT.TXT"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(read_file(dir / "CMD.TXT"), kFiltered);
  EXPECT_FALSE(file_exists(dir / "TMP.TXT"));
  EXPECT_FALSE(file_exists(dir / "OUT.TXT"));
  EXPECT_EQ(read_file(dir / "HDR.TXT"), "h");
}

TEST(StripMarkedE2ETest, KeepsEveryByteOfALargeFile) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 20000; ++i)
    text += "line " + std::to_string(i) +
            (i % 3 ? " kept\r\n" : " # gone\r\n") + std::string(i % 300, 'z') +
            "\r\n";
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    if (i % 3)
      expected += "line " + std::to_string(i) + " kept\r\n";
    // A long run of z's arrives in pieces, and is kept whole.
    expected += std::string(i % 300, 'z') + "\r\n";
  }
  write_file(dir / "CMD.TXT", text);
  ToolResult result = run_tool(dir.path(), {"CMD.TXT", "TMP.TXT", "-ATO"});
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(read_file(dir / "CMD.TXT") == expected);
}

// A long line is judged whole: a "#" in any of its pieces removes all of
// it, so nothing of it is left to become a command of its own, and the
// line after it keeps its place.
TEST(StripMarkedE2ETest, LongLinesAreJudgedWhole) {
  const std::string x(140000, 'X');  // longer than a stream buffer, too
  struct {
    std::string command;
    std::string after;
  } cases[] = {
      {"FORUM READ FPC " + x.substr(0, 120) + " SABURO # SABURO2)\r\nEXIT\r\n",
       "EXIT\r\n"},
      {"# " + x.substr(0, 200) + "\r\nEXIT\r\n", "EXIT\r\n"},
      {"FORUM READ FPC " + x.substr(0, 200) + " #\r\nEXIT\r\n",
       "FORUM READ FPC " + x.substr(0, 200) + " #\r\nEXIT\r\n"},
      {"MAIL " + x + " # note\nEXIT\r\n", "EXIT\r\n"},
      {"MAIL " + x + "#\nEXIT\n" + x, "MAIL " + x + "#\r\nEXIT\r\n" + x},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_file(dir / "CMD.TXT", c.command);
    ToolResult result = run_tool(dir.path(), {"CMD.TXT", "TMP.TXT", "-ATO"});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(read_file(dir / "CMD.TXT") == c.after)
        << c.command.substr(0, 40) << "... (" << c.command.size() << " bytes)";
    EXPECT_FALSE(file_exists(dir / "TMP.TXT"));
  }
}

// A CR that no LF follows ends a line, which is judged alone; after a stray
// Ctrl-Z the rest of the file stays. Both through the built tool, with a
// file larger than its stream buffer too.
TEST(StripMarkedE2ETest, LoneCrsAndAStrayCtrlZ) {
  std::string many_cr_lines, many_kept;
  for (int i = 0; i < 20000; ++i) {
    many_cr_lines += (i % 4 ? "SIG " : "#SIG ") + std::to_string(i) + "\r";
    if (i % 4)
      many_kept += "SIG " + std::to_string(i) + "\r";
  }
  struct {
    std::string before, after;
  } cases[] = {
      {"SIG TARO\rFORUM READ\r#MAIL SEND -x (A)\rEXIT\r",
       "SIG TARO\rFORUM READ\rEXIT\r"},
      {"ab#\r#a\r\r\nx#y\r", "ab#\r\r\n"},
      {many_cr_lines, many_kept},
      {"SIG TARO\r\n#DROP\r\nFORUM READ\r\n\x1AMAIL READ\r\nEXIT\r\n",
       "SIG TARO\r\nFORUM READ\r\n\x1AMAIL READ\r\nEXIT\r\n"},
      {"keep\r\n#drop\x1A\x1A\x1A", "keep\r\n"},
      {many_cr_lines + "\x1A" + many_cr_lines,
       many_kept + "\x1A" + many_cr_lines},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_file(dir / "CMD.TXT", c.before);
    ToolResult result = run_tool(dir.path(), {"CMD.TXT", "TMP.TXT", "-ATO"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_TRUE(read_file(dir / "CMD.TXT") == c.after)
        << c.before.substr(0, 40) << "... (" << c.before.size() << " bytes)";
    EXPECT_FALSE(file_exists(dir / "TMP.TXT"));
  }
}

// The command file is rewritten in place, so a FIFO cannot be one: the
// run is refused before anything is written, with a writer at the other
// end or without one (the open does not wait for it), while a conversion
// may still read its command file from a FIFO.
TEST(StripMarkedE2ETest, CommandFileOnAFifoIsRefused) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "FIFO").c_str(), 0666), 0);
  write_file(dir / "HDR.TXT", "h\r\n");
  struct {
    std::vector<std::string> arguments;
    bool writer;  // a process writes the FIFO during the run
    int status;
    const char* output;
  } runs[] = {
      {{"FIFO", "TMP.TXT", "-ATO"}, true, 1, "file write error .. FIFO"},
      {{"FIFO", "TMP.TXT", "-ATO"}, false, 1, "file write error .. FIFO"},
      {{"FIFO", "TMP.TXT", "HDR.TXT", "OUT.TXT"}, true, 0, ""},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.arguments.back() + (run.writer ? " with" : " without") +
                 " a writer");
    pid_t writer = -1;
    if (run.writer) {
      writer = fork();
      ASSERT_GE(writer, 0);
      if (writer == 0) {
        signal(SIGPIPE, SIG_IGN);
        alarm(20);
        int fd = open((dir / "FIFO").c_str(), O_WRONLY);
        bool ok = fd >= 0 && write(fd, kOriginal, sizeof kOriginal - 1) > 0;
        _exit(ok ? 0 : 1);
      }
    }
    // Under a time limit: a run that waited on the FIFO would never end.
    ToolResult result = run_tool(dir.path(), run.arguments, {"timeout", "20"});
    if (writer > 0) {
      kill(writer, SIGKILL);
      waitpid(writer, nullptr, 0);
    }
    EXPECT_EQ(result.status, run.status);
    EXPECT_EQ(result.output, run.output);
    EXPECT_FALSE(file_exists(dir / "TMP.TXT"));
    struct stat info;
    ASSERT_EQ(stat((dir / "FIFO").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
  }
  EXPECT_TRUE(file_exists(dir / "OUT.TXT"));
}

TEST(StripMarkedE2ETest, NameBeyondTheHostLimitIsRefused) {
  TempDir dir;
  write_file(dir / "CMD.TXT", kOriginal);
  std::string long_name(4096, 'w');
  ToolResult result = run_tool(dir.path(), {"-ATO", "CMD.TXT", long_name});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output, "file name too long .. " + long_name);
  EXPECT_EQ(read_file(dir / "CMD.TXT"), kOriginal);
  // A switch is never refused, whatever its length.
  result = run_tool(dir.path(), {"-ATO" + long_name, "CMD.TXT", "TMP.TXT"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(read_file(dir / "CMD.TXT"), kFiltered);
}

struct FailureCase {
  const char* what;
  std::vector<std::string> arguments;
  Means means;
  const char* calls;   // kFault: the system calls that fail, on `target`
  const char* target;  // "" for every such call
  const char* console;
  int status;
  const char* work_after;  // the work file's text after the run; null: gone
};

TEST(StripMarkedE2ETest, FailuresLeaveTheCommandTextIntact) {
  // clang-format off
  const FailureCase cases[] = {
      {"command file missing", {"NONE.TXT", "TMP.TXT", "-ato"}, kPlain, "", "",
       "file not found .. NONE.TXT", 1, nullptr},
      {"command file is a directory", {"SUB", "TMP.TXT", "-ato"}, kPlain, "",
       "", "file not found .. SUB", 1, nullptr},
      {"no work file name", {"CMD.TXT", "-ato"}, kPlain, "", "",
       "file write error .. ", 1, nullptr},
      {"work file in a missing directory", {"CMD.TXT", "NODIR/TMP.TXT", "-ato"},
       kPlain, "", "", "file write error .. NODIR/TMP.TXT", 1, nullptr},
      {"work file is a directory", {"CMD.TXT", "SUB", "-ato"}, kPlain, "", "",
       "file write error .. SUB", 1, nullptr},
      {"work file on a full disk", {"CMD.TXT", "/dev/full", "-ato"}, kPlain,
       "", "", "file write error .. /dev/full", 1, nullptr},
      {"work file is the command file", {"CMD.TXT", "./CMD.TXT", "-ato"},
       kPlain, "", "", "file used twice .. ./CMD.TXT", 1, nullptr},
      {"work file links to the command file", {"CMD.TXT", "LINK.TXT", "-ato"},
       kPlain, "", "", "file used twice .. LINK.TXT", 1, nullptr},
      {"work file is the command file through a missing folder",
       {"CMD.TXT", "NODIR/../CMD.TXT", "-ato"}, kPlain, "", "",
       "file used twice .. NODIR/../CMD.TXT", 1, nullptr},
      // Found before the work file is made.
      {"command file is read-only", {"RO.TXT", "TMP.TXT", "-ato"},
       kUnprivileged, "", "", "file write error .. RO.TXT", 1, nullptr},
      {"command file is read-only, the work name a directory",
       {"RO.TXT", "SUB", "-ato"}, kUnprivileged, "", "",
       "file write error .. RO.TXT", 1, nullptr},
      // A failure in the first pass deletes the work file the run made;
      // one after the rewrite began names the command file and keeps it.
      {"command file read error", {"CMD.TXT", "TMP.TXT", "-ato"}, kFault,
       "read", "CMD.TXT", "file read error .. CMD.TXT", 1, nullptr},
      {"work file read-back error", {"CMD.TXT", "TMP.TXT", "-ato"}, kFault,
       "read", "TMP.TXT", "file write error .. CMD.TXT", 1, kFiltered},
      {"work file cannot be deleted", {"CMD.TXT", "TMP.TXT", "-ato"}, kFault,
       "unlink,unlinkat", "", "", 255, kFiltered},
      // Writes the host takes as done and loses: the work file is found
      // short before the command file is cut; a short command file leaves
      // the text in the work file.
      {"work file loses its writes", {"CMD.TXT", "TMP.TXT", "-ato"},
       kLostWrites, "", "TMP.TXT", "file write error .. TMP.TXT", 1,
       nullptr},
      {"command file loses its writes", {"CMD.TXT", "TMP.TXT", "-ato"},
       kLostWrites, "", "CMD.TXT", "file write error .. CMD.TXT", 1,
       kFiltered},
  };
  // clang-format on
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "CMD.TXT", kOriginal);
    write_file(dir / "RO.TXT", kOriginal);
    chmod((dir / "RO.TXT").c_str(), 0444);
    mkdir((dir / "SUB").c_str(), 0777);
    ASSERT_EQ(symlink("CMD.TXT", (dir / "LINK.TXT").c_str()), 0);
    Launch launch = launch_for(c.means, dir, c.calls, c.target);
    if (!launch.skip_reason.empty()) {
      std::cout << "[ SKIPPED  ] " << c.what << ": " << launch.skip_reason
                << "\n";
      continue;
    }
    ToolResult result =
        run_tool(dir.path(), c.arguments, launch.prefix, launch.tool);
    EXPECT_EQ(result.output, c.console);
    EXPECT_EQ(result.status, c.status);
    bool damaged_by_the_fault =
        (c.means == kFault && std::string(c.target) == "TMP.TXT" &&
         c.status == 1) ||
        (c.means == kLostWrites && std::string(c.target) == "CMD.TXT");
    if (!damaged_by_the_fault) {
      EXPECT_EQ(read_file(dir / "CMD.TXT"),
                c.status == 255 ? kFiltered : kOriginal);
    }
    EXPECT_EQ(read_file(dir / "RO.TXT"), kOriginal);
    EXPECT_EQ(file_exists(dir / "TMP.TXT"), c.work_after != nullptr);
    if (c.work_after != nullptr)
      EXPECT_EQ(read_file(dir / "TMP.TXT"), c.work_after);
  }
}

// A rewrite stopped by a failed write leaves the whole filtered text in the
// work file alone. Running the same command again must keep it: the work
// file holds text, so the run stops before anything is written, and the
// user copies it back by hand.
TEST(StripMarkedE2ETest, RerunAfterAFailedRewriteKeepsTheWorkFile) {
  TempDir dir;
  write_file(dir / "CMD.TXT", kOriginal);
  Launch launch = launch_for(kFault, dir, "write", "CMD.TXT");
  if (!launch.skip_reason.empty())
    GTEST_SKIP() << launch.skip_reason;
  const std::vector<std::string> arguments = {"CMD.TXT", "TMP.TXT", "-ATO"};
  ToolResult failed = run_tool(dir.path(), arguments, launch.prefix);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.output, "file write error .. CMD.TXT");
  // The first write over the old text failed: nothing of it changed.
  EXPECT_EQ(read_file(dir / "CMD.TXT"), kOriginal);
  ASSERT_EQ(read_file(dir / "TMP.TXT"), kFiltered);

  ToolResult again = run_tool(dir.path(), arguments);
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.output, "file exists .. TMP.TXT");
  EXPECT_EQ(read_file(dir / "CMD.TXT"), kOriginal);
  EXPECT_EQ(read_file(dir / "TMP.TXT"), kFiltered);
}

// True when the file `path` begins with `start`.
bool starts_with_file(const std::string& path, const std::string& start) {
  std::string bytes(start.size(), '\0');
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0)
    return false;
  ssize_t count = pread(fd, &bytes[0], bytes.size(), 0);
  close(fd);
  return count == (ssize_t)start.size() && bytes == start;
}

// The same through a rewrite that nothing can hold off: the process is
// killed while it copies the text back. Wherever the kill lands, the
// command file and the work file together keep the whole filtered text,
// and a run after it never deletes the only whole copy.
TEST(StripMarkedE2ETest, RerunAfterAKilledRewriteKeepsTheWorkFile) {
  std::string text, filtered;
  for (int i = 0; i < 400000; ++i) {
    text += "FORUM LINE " + std::to_string(i) + (i % 2 ? "\r\n" : " # x\r\n");
    if (i % 2)
      filtered += "FORUM LINE " + std::to_string(i) + "\r\n";
  }
  int cuts = 0;
  for (int attempt = 0; attempt < 20 && cuts < 2; ++attempt) {
    TempDir dir;
    write_file(dir / "CMD.TXT", text);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (chdir(dir.path().c_str()) != 0)
        _exit(127);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      execl(kToolPath, kToolPath, "CMD.TXT", "TMP.TXT", "-ATO", (char*)nullptr);
      _exit(127);
    }
    // Killed once the work file holds the whole text and the command file
    // is being written over (its first line is the filtered text's, its
    // length still the old one), or at once when the run is too quick to
    // catch.
    for (int wait = 0; wait < 20000; ++wait) {
      struct stat command, work;
      if (stat((dir / "CMD.TXT").c_str(), &command) == 0 &&
          stat((dir / "TMP.TXT").c_str(), &work) == 0 &&
          (size_t)work.st_size == filtered.size() &&
          (size_t)command.st_size == text.size() &&
          starts_with_file(dir / "CMD.TXT", filtered.substr(0, 14)))
        break;
      usleep(50);
    }
    kill(child, SIGKILL);
    int status;
    waitpid(child, &status, 0);
    if (!file_exists(dir / "TMP.TXT") || read_file(dir / "CMD.TXT") == filtered)
      continue;  // not killed inside the copy back
    ASSERT_TRUE(read_file(dir / "TMP.TXT") == filtered);
    ++cuts;
    ToolResult again = run_tool(dir.path(), {"CMD.TXT", "TMP.TXT", "-ATO"});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.output, "file exists .. TMP.TXT");
    EXPECT_TRUE(read_file(dir / "TMP.TXT") == filtered);
  }
  if (cuts == 0)
    GTEST_SKIP() << "no kill landed inside the copy back";
}

// A FIFO or a pipe as the work file would take the text and give none back,
// as a device would; and opening a FIFO that nobody reads would wait
// forever. Each is refused before anything is written, in both modes.
TEST(StripMarkedE2ETest, WorkFileOnAFifoOrPipeIsRefused) {
  struct Case {
    const char* what;
    const char* work;  // FIFO, or /dev/stdout: the pipe the output goes to
    bool reader;       // a reader holds the FIFO open during the run
  };
  // clang-format off
  const Case cases[] = {
      {"FIFO without a reader", "FIFO", false},
      {"FIFO with a reader", "FIFO", true},
      {"pipe", "/dev/stdout", false},
  };
  // clang-format on
  for (const Case& c : cases) {
    for (bool strip : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (strip ? ", -ATO" : ", conversion"));
      TempDir dir;
      write_file(dir / "CMD.TXT", kOriginal);
      write_file(dir / "HDR.TXT", "h\r\n");
      ASSERT_EQ(mkfifo((dir / "FIFO").c_str(), 0666), 0);
      int reader = -1;
      if (c.reader) {
        reader =
            open((dir / "FIFO").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
      }
      std::vector<std::string> arguments = {"CMD.TXT", c.work};
      if (strip)
        arguments.push_back("-ATO");
      else
        arguments.insert(arguments.end(), {"HDR.TXT", "OUT.TXT"});
      ToolResult result = run_tool(dir.path(), arguments);
      EXPECT_FALSE(result.timed_out) << "the run waited on the work file";
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.output, std::string("file write error .. ") + c.work);
      EXPECT_EQ(read_file(dir / "CMD.TXT"), kOriginal);
      EXPECT_FALSE(file_exists(dir / "OUT.TXT"));
      if (reader >= 0) {
        char byte;
        EXPECT_LE(read(reader, &byte, 1), 0) << "text went into the FIFO";
        close(reader);
      }
      struct stat info;
      ASSERT_EQ(stat((dir / "FIFO").c_str(), &info), 0);
      EXPECT_TRUE(S_ISFIFO(info.st_mode));
    }
  }
}

// The work file is read back and deleted: a device in its place would
// swallow the filtered text, cut the command file empty and lose the node.
TEST(StripMarkedE2ETest, WorkFileOnADeviceIsRefused) {
  TempDir dir;
  // A null device of the test's own, so that nothing outside it is at risk.
  if (mknod((dir / "NULLDEV").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "cannot make a device node here (needs root)";
  write_file(dir / "CMD.TXT", kOriginal);
  write_file(dir / "HDR.TXT", "h\r\n");
  // clang-format off
  const std::vector<std::string> runs[] = {
      {"-ATO", "CMD.TXT", "NULLDEV"},
      {"CMD.TXT", "NULLDEV", "HDR.TXT", "OUT.TXT"},
      // Nor can a device be the command file that "-ATO" rewrites.
      {"NULLDEV", "CMD.TXT", "-ATO"},
  };
  // clang-format on
  for (const std::vector<std::string>& arguments : runs) {
    SCOPED_TRACE(arguments[0]);
    ToolResult result = run_tool(dir.path(), arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "file write error .. NULLDEV");
    EXPECT_EQ(read_file(dir / "CMD.TXT"), kOriginal);
    EXPECT_FALSE(file_exists(dir / "TMP.TXT"));
    EXPECT_FALSE(file_exists(dir / "OUT.TXT"));
    struct stat info;
    ASSERT_EQ(stat((dir / "NULLDEV").c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
  }
  // A device named as the command file and as the script is read and then
  // written: nothing is lost, and the conversion runs.
  ToolResult both =
      run_tool(dir.path(), {"NULLDEV", "TMP.TXT", "HDR.TXT", "NULLDEV"});
  EXPECT_EQ(both.status, 0);
  EXPECT_EQ(both.output, "");
}

// A disk that fills in the middle of a write: the file size limit lets the
// first write of the work file take only part of its bytes.
TEST(StripMarkedE2ETest, WriteThatTakesOnlyPartOfItsBytes) {
  std::string skip_reason;
  std::vector<std::string> prefix = file_size_limit_prefix(64, &skip_reason);
  if (prefix.empty())
    GTEST_SKIP() << skip_reason;
  TempDir dir;
  std::string text;
  for (int i = 0; text.size() < 100000; ++i)
    text += "FORUM LINE" + std::to_string(i) + "\r\n";
  write_file(dir / "C", text);
  ToolResult result = run_tool(dir.path(), {"C", "W", "-ATO"}, prefix);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output, "file write error .. W");
  EXPECT_TRUE(read_file(dir / "C") == text);
  // The first pass failed: the command file is whole, and the work file
  // the run made is gone.
  EXPECT_FALSE(file_exists(dir / "W"));
}

}  // namespace
