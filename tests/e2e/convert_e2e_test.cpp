// The conversion run of the built tool on real files.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "tool_runner.h"

namespace {

const std::string kExamples = CMD2SCR_EXAMPLES_DIR;

TEST(ConvertE2ETest, ShippedExample) {
  TempDir dir;
  write_file(dir / "SCRIPT.SCR", "old text that must go");
  ToolResult result =
      run_tool(dir.path(), {kExamples + "/COMMANDS.TXT", "WORK.TMP",
                            kExamples + "/HEADER.TXT", "SCRIPT.SCR"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, "");
  EXPECT_FALSE(file_exists(dir / "WORK.TMP"));
  std::string script = read_file(dir / "SCRIPT.SCR");
  EXPECT_EQ(script, read_file(kExamples + "/EXPECTED.SCR"));
  // Every line ends in CR LF, and the last one is "return".
  ASSERT_GE(script.size(), 8u);
  EXPECT_EQ(script.substr(script.size() - 8), "return\r\n");
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '\n')
      EXPECT_EQ(script[i - 1], '\r') << "at byte " << i;
  }
}

TEST(ConvertE2ETest, LargeCommandFile) {
  TempDir dir;
  std::string commands;
  std::string body;
  for (int i = 0; i < 50000; ++i) {
    commands += "FORUM R" + std::to_string(i) + "\r\n; note\r\n";
    body += "A[1] = \"R" + std::to_string(i) + "\"\r\ngosub FORUM\r\n\r\n";
  }
  write_file(dir / "CMD.TXT", commands);
  write_file(dir / "HDR.TXT", "h\r\n");
  ToolResult result =
      run_tool(dir.path(), {"CMD.TXT", "TMP.TXT", "HDR.TXT", "OUT.TXT"});
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(read_file(dir / "OUT.TXT") == "h\r\n" + body + "return\r\n");
}

// The command and header files are only read, so a FIFO (or a pipe such as
// the shell's <(...)) may stand in their place: their opens wait for the
// writer, as any reader's would.
TEST(ConvertE2ETest, CommandAndHeaderFilesMayBeFifos) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "CMD.FIFO").c_str(), 0666), 0);
  ASSERT_EQ(mkfifo((dir / "HDR.FIFO").c_str(), 0666), 0);
  pid_t writer = fork();
  if (writer == 0) {
    // Opening for writing waits until the tool opens each for reading.
    for (auto [name, text] :
         {std::pair{"CMD.FIFO", "FORUM\r\n"}, std::pair{"HDR.FIFO", "h\r\n"}}) {
      int fd = open((dir / name).c_str(), O_WRONLY);
      if (fd < 0 || write(fd, text, strlen(text)) < 0 || close(fd) != 0)
        _exit(1);
    }
    _exit(0);
  }
  ASSERT_GT(writer, 0);
  ToolResult result =
      run_tool(dir.path(), {"CMD.FIFO", "TMP.TXT", "HDR.FIFO", "OUT.TXT"});
  if (result.timed_out)
    kill(writer, SIGKILL);
  int writer_status = 0;
  waitpid(writer, &writer_status, 0);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(read_file(dir / "OUT.TXT"), "h\r\ngosub FORUM\r\n\r\nreturn\r\n");
  EXPECT_FALSE(file_exists(dir / "TMP.TXT"));
}

// A device is written as it is: standard output (here a pipe) or the null
// device as the script file.
TEST(ConvertE2ETest, ScriptFileMayBeADevice) {
  TempDir dir;
  write_file(dir / "CMD.TXT", "FORUM\r\n");
  write_file(dir / "HDR.TXT", "h\r\n");
  ToolResult result =
      run_tool(dir.path(), {"CMD.TXT", "TMP.TXT", "HDR.TXT", "/dev/stdout"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, "h\r\ngosub FORUM\r\n\r\nreturn\r\n");
  result = run_tool(dir.path(), {"CMD.TXT", "TMP.TXT", "HDR.TXT", "/dev/null"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, "");
  EXPECT_FALSE(file_exists(dir / "TMP.TXT"));
}

// A FIFO as the script file is written once a reader opens it. Finding out
// whether it can be written must not open it: the reader would take that
// open's close for the end of the text, and the tool would then wait for
// a reader that has gone.
TEST(ConvertE2ETest, ScriptFileMayBeAFifo) {
  TempDir dir;
  write_file(dir / "CMD.TXT", "FORUM\r\n");
  write_file(dir / "HDR.TXT", "h\r\n");
  ASSERT_EQ(mkfifo((dir / "OUT.FIFO").c_str(), 0666), 0);
  pid_t reader = fork();
  if (reader == 0) {
    // Reads until the last writer closes, as cat would.
    int fd = open((dir / "OUT.FIFO").c_str(), O_RDONLY);
    std::string text;
    char buffer[256];
    ssize_t count;
    while (fd >= 0 && (count = read(fd, buffer, sizeof buffer)) > 0)
      text.append(buffer, (size_t)count);
    write_file(dir / "GOT", text);
    _exit(0);
  }
  ASSERT_GT(reader, 0);
  ToolResult result =
      run_tool(dir.path(), {"CMD.TXT", "TMP.TXT", "HDR.TXT", "OUT.FIFO"});
  if (result.timed_out)
    kill(reader, SIGKILL);
  waitpid(reader, nullptr, 0);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(read_file(dir / "GOT"), "h\r\ngosub FORUM\r\n\r\nreturn\r\n");
}

const char kScript[] = "h\r\ngosub FORUM\r\n\r\nreturn\r\n";

ino_t inode_of(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Where it changes nothing else about the script, the finished work file
// takes its place: an existing script keeps its old text, here still open,
// until the new one is whole, and the new file gets the old one's group
// and permissions; a new script gets the permissions of a file created
// now, whatever the work file had before the run.
TEST(ConvertE2ETest, WorkFileIsRenamedOntoTheScript) {
  TempDir dir;
  write_file(dir / "CMD.TXT", "FORUM\r\n");
  write_file(dir / "HDR.TXT", "h\r\n");
  write_file(dir / "OUT.TXT", "old");
  ASSERT_EQ(chmod((dir / "OUT.TXT").c_str(), 0604), 0);
  // A group of its own where the user may give one (as root).
  bool group_set = chown((dir / "OUT.TXT").c_str(), (uid_t)-1, 65534) == 0;
  write_file(dir / "TMP.TXT", "an old work file");
  ASSERT_EQ(chmod((dir / "TMP.TXT").c_str(), 0600), 0);
  ino_t old_script = inode_of(dir / "OUT.TXT");
  int old_text = open((dir / "OUT.TXT").c_str(), O_RDONLY);
  ASSERT_GE(old_text, 0);
  mode_t mask = umask(027);
  ToolResult replaced =
      run_tool(dir.path(), {"CMD.TXT", "TMP.TXT", "HDR.TXT", "OUT.TXT"});
  write_file(dir / "TMP.TXT", "");
  ASSERT_EQ(chmod((dir / "TMP.TXT").c_str(), 0600), 0);
  ToolResult created =
      run_tool(dir.path(), {"CMD.TXT", "TMP.TXT", "HDR.TXT", "NEW.TXT"});
  umask(mask);
  char kept[8] = {0};
  EXPECT_EQ(read(old_text, kept, sizeof kept), 3);
  close(old_text);
  EXPECT_STREQ(kept, "old");
  for (const ToolResult& result : {replaced, created}) {
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
  }
  EXPECT_FALSE(file_exists(dir / "TMP.TXT"));
  EXPECT_EQ(read_file(dir / "OUT.TXT"), kScript);
  EXPECT_EQ(read_file(dir / "NEW.TXT"), kScript);
  EXPECT_NE(inode_of(dir / "OUT.TXT"), old_script) << "copied, not renamed";
  struct stat info;
  ASSERT_EQ(stat((dir / "OUT.TXT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  if (group_set)
    EXPECT_EQ(info.st_gid, 65534u);
  ASSERT_EQ(stat((dir / "NEW.TXT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Where a rename would change more than the script's text (its other
// link, the link that names it, an attribute of its own), or cannot be
// made (another mount of the file system), the work file is copied into
// the script file itself: the same text, the same file, no message.
TEST(ConvertE2ETest, WorkFileIsCopiedWhereARenameWouldChangeMore) {
  struct CopyCase {
    const char* what;
    const char* script;  // the name given; OUT.TXT is the file it reaches
    std::function<bool(const TempDir&)> prepare;  // false: not here
    Means means;
  };
  // clang-format off
  const CopyCase cases[] = {
      {"a script of two links", "OUT.TXT",
       [](const TempDir& dir) {
         return link((dir / "OUT.TXT").c_str(), (dir / "TWIN.TXT").c_str()) == 0;
       },
       kPlain},
      {"a symbolic link to the script", "LINK.TXT",
       [](const TempDir& dir) {
         return symlink("OUT.TXT", (dir / "LINK.TXT").c_str()) == 0;
       },
       kPlain},
      {"a script with an extended attribute", "OUT.TXT",
       [](const TempDir& dir) {
         return setxattr((dir / "OUT.TXT").c_str(), "user.note", "x", 1, 0) == 0;
       },
       kPlain},
      {"a script owned by another user", "OUT.TXT",
       [](const TempDir& dir) {
         return geteuid() == 0 && chown((dir / "OUT.TXT").c_str(), 65534,
                                        (gid_t)-1) == 0;
       },
       kPlain},
      // The rename is refused across mounts: the copy follows silently.
      {"a script behind a bind mount", "SUB/OUT.TXT",
       [](const TempDir& dir) { return mkdir((dir / "SUB").c_str(), 0777) == 0; },
       kBoundFolder},
  };
  // clang-format on
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "CMD.TXT", "FORUM\r\n");
    write_file(dir / "HDR.TXT", "h\r\n");
    write_file(dir / "OUT.TXT", "old");
    if (!c.prepare(dir)) {
      std::cout << "[ SKIPPED  ] " << c.what << ": not possible here\n";
      continue;
    }
    Launch launch = launch_for(c.means, dir, "", "SUB");
    if (!launch.skip_reason.empty()) {
      std::cout << "[ SKIPPED  ] " << c.what << ": " << launch.skip_reason
                << "\n";
      continue;
    }
    ino_t script = inode_of(dir / "OUT.TXT");
    ToolResult result =
        run_tool(dir.path(), {"CMD.TXT", "TMP.TXT", "HDR.TXT", c.script},
                 launch.prefix, launch.tool);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(read_file(dir / "OUT.TXT"), kScript);
    EXPECT_EQ(inode_of(dir / "OUT.TXT"), script) << "renamed, not copied";
    EXPECT_FALSE(file_exists(dir / "TMP.TXT"));
    if (file_exists(dir / "TWIN.TXT"))
      EXPECT_EQ(read_file(dir / "TWIN.TXT"), kScript);
  }
}

// What a failed run leaves in TMP.TXT: nothing, the header's text and the
// whole body, or part of them.
enum Work { kNoWork, kWholeBody, kAnyWork };

struct FailureCase {
  const char* what;
  std::vector<std::string> arguments;
  Means means;
  const char* target;  // kFault: the file whose reads fail; kLostWrites:
                       // the file whose writes are lost; kBoundFolder:
                       // the subfolder that is the test's folder
  const char* console;
  Work work;
};

TEST(ConvertE2ETest, FailuresReportAndKeepFiles) {
  const char* work = "h\r\ngosub FORUM\r\n\r\nreturn\r\n";
  // clang-format off
  const FailureCase cases[] = {
      // No argument at all: the usage, and the status 1 of old.
      {"no arguments", {}, kPlain, "",
       "usage: cmd2scr command-file work-file header-file script-file\n"
       "       cmd2scr command-file work-file -ATO\n"
       "manual: man cmd2scr\n",
       kNoWork},
      {"command file missing", {"NONE.TXT", "TMP.TXT", "HDR.TXT", "OUT.TXT"},
       kPlain, "", "file not found .. NONE.TXT", kNoWork},
      {"command file is a directory", {"SUB", "TMP.TXT", "HDR.TXT", "OUT.TXT"},
       kPlain, "", "file not found .. SUB", kNoWork},
      {"only a command file", {"CMD.TXT"}, kPlain, "", "file write error .. ",
       kNoWork},
      {"work file is a directory", {"CMD.TXT", "SUB", "HDR.TXT", "OUT.TXT"},
       kPlain, "", "file write error .. SUB", kNoWork},
      {"work file on a full disk", {"CMD.TXT", "/dev/full", "HDR.TXT", "OUT.TXT"},
       kPlain, "", "file write error .. /dev/full", kNoWork},
      {"work file links to the header",
       {"CMD.TXT", "LINK.TXT", "HDR.TXT", "OUT.TXT"}, kPlain, "",
       "file used twice .. LINK.TXT", kNoWork},
      {"header file missing", {"CMD.TXT", "TMP.TXT", "NONE.TXT", "OUT.TXT"},
       kPlain, "", "file not found .. NONE.TXT", kNoWork},
      {"header file is a directory", {"CMD.TXT", "TMP.TXT", "SUB", "OUT.TXT"},
       kPlain, "", "file not found .. SUB", kNoWork},
      // The missing header shows before the work file is tried.
      {"header missing and the work file a directory",
       {"CMD.TXT", "SUB", "NONE.TXT", "OUT.TXT"}, kPlain, "",
       "file not found .. NONE.TXT", kNoWork},
      // Slips in the order of the names: the header would be the work file.
      {"work name left out", {"CMD.TXT", "HDR.TXT", "NEW.TXT"}, kPlain, "",
       "file not found .. NEW.TXT", kNoWork},
      {"work name left out, the script exists",
       {"CMD.TXT", "HDR.TXT", "OUT.TXT"}, kPlain, "", "file write error .. ",
       kNoWork},
      {"work and header names swapped",
       {"CMD.TXT", "HDR.TXT", "TMP.TXT", "OUT.TXT"}, kPlain, "",
       "file not found .. TMP.TXT", kNoWork},
      // Two spellings of one name are one file, whether or not it exists.
      {"header is the work file as ./NAME",
       {"CMD.TXT", "TMP.TXT", "./TMP.TXT", "OUT.TXT"}, kPlain, "",
       "file used twice .. TMP.TXT", kNoWork},
      {"header is the work file through another folder",
       {"CMD.TXT", "TMP.TXT", "SUB/../TMP.TXT", "OUT.TXT"}, kPlain, "",
       "file used twice .. TMP.TXT", kNoWork},
      {"work file is a link to the missing header",
       {"CMD.TXT", "DANGLING.TXT", "NEW.TXT", "OUT.TXT"}, kPlain, "",
       "file used twice .. DANGLING.TXT", kNoWork},
      {"script file is the work file through another folder",
       {"CMD.TXT", "TMP.TXT", "HDR.TXT", "SUB/../TMP.TXT"}, kPlain, "",
       "file used twice .. SUB/../TMP.TXT", kNoWork},
      {"script file is a link to the work file",
       {"CMD.TXT", "NEW.TXT", "HDR.TXT", "DANGLING.TXT"}, kPlain, "",
       "file used twice .. DANGLING.TXT", kNoWork},
      // A script name that cannot be written is refused before the work
      // file is made.
      {"script file in a missing directory",
       {"CMD.TXT", "TMP.TXT", "HDR.TXT", "NODIR/OUT.TXT"}, kPlain, "",
       "file write error .. NODIR/OUT.TXT", kNoWork},
      {"script file in a folder that is a file",
       {"CMD.TXT", "TMP.TXT", "HDR.TXT", "OUT.TXT/OUT.TXT"}, kPlain, "",
       "file write error .. OUT.TXT/OUT.TXT", kNoWork},
      {"script file is a directory", {"CMD.TXT", "TMP.TXT", "HDR.TXT", "SUB"},
       kPlain, "", "file write error .. SUB", kNoWork},
      {"script file is a directory named with a slash",
       {"CMD.TXT", "TMP.TXT", "HDR.TXT", "SUB/"}, kPlain, "",
       "file write error .. SUB/", kNoWork},
      // One name in a missing folder, two spellings: one file.
      {"script file is the work file in a missing folder",
       {"CMD.TXT", "nodir/TMP.TXT", "HDR.TXT", "./nodir/TMP.TXT"}, kPlain,
       "", "file used twice .. ./nodir/TMP.TXT", kNoWork},
      {"script file on a full disk", {"CMD.TXT", "TMP.TXT", "HDR.TXT", "/dev/full"},
       kPlain, "", "file write error .. /dev/full", kWholeBody},
      // Two paths to one folder: nothing in their text tells, and the
      // script file is known for the work file only once that exists.
      {"script file is the work file in a bound folder",
       {"CMD.TXT", "TMP.TXT", "HDR.TXT", "SUB/TMP.TXT"}, kBoundFolder, "SUB",
       "file used twice .. SUB/TMP.TXT", kWholeBody},
      // The script would replace the command file, by any spelling.
      {"script file is the command file",
       {"CMD.TXT", "TMP.TXT", "HDR.TXT", "CMD.TXT"}, kPlain, "",
       "file used twice .. CMD.TXT", kNoWork},
      {"script file is the command file through another folder",
       {"CMD.TXT", "TMP.TXT", "HDR.TXT", "SUB/../CMD.TXT"}, kPlain, "",
       "file used twice .. SUB/../CMD.TXT", kNoWork},
      {"script file links to the command file",
       {"CMD.TXT", "TMP.TXT", "HDR.TXT", "CMDLINK.TXT"}, kPlain, "",
       "file used twice .. CMDLINK.TXT", kNoWork},
      {"script file links to the header",
       {"CMD.TXT", "TMP.TXT", "HDR.TXT", "LINK.TXT"}, kPlain, "",
       "file used twice .. LINK.TXT", kNoWork},
      // The root folder exists: the name passes the probe, and only the
      // create fails for a user who may not write there.
      {"script file in the root folder",
       {"CMD.TXT", "TMP.TXT", "HDR.TXT", "/CMD2SCR-ROOT-TEST.SCR"},
       kUnprivileged, "", "file write error .. /CMD2SCR-ROOT-TEST.SCR",
       kWholeBody},
      {"script file is read-only", {"CMD.TXT", "TMP.TXT", "HDR.TXT", "RO.TXT"},
       kUnprivileged, "", "file write error .. RO.TXT", kNoWork},
      {"command file read error", {"CMD.TXT", "TMP.TXT", "HDR.TXT", "OUT.TXT"},
       kFault, "CMD.TXT", "file read error .. CMD.TXT", kAnyWork},
      {"header file read error", {"CMD.TXT", "TMP.TXT", "HDR.TXT", "OUT.TXT"},
       kFault, "HDR.TXT", "file read error .. HDR.TXT", kAnyWork},
      // Writes the host takes as done and loses: the work file is found
      // short before the script is touched, the script once it is closed.
      // A script of two links is copied into, not renamed onto.
      {"work file loses its writes", {"CMD.TXT", "TMP.TXT", "HDR.TXT", "OUT.TXT"},
       kLostWrites, "TMP.TXT", "file write error .. TMP.TXT", kAnyWork},
      {"script file loses its writes",
       {"CMD.TXT", "TMP.TXT", "HDR.TXT", "PAIR.TXT"}, kLostWrites, "PAIR.TXT",
       "file write error .. PAIR.TXT", kWholeBody},
  };
  // clang-format on
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "CMD.TXT", "FORUM\r\n");
    write_file(dir / "HDR.TXT", "h\r\n");
    write_file(dir / "OUT.TXT", "old");
    write_file(dir / "RO.TXT", "old");
    chmod((dir / "RO.TXT").c_str(), 0444);
    mkdir((dir / "SUB").c_str(), 0777);
    ASSERT_EQ(symlink("HDR.TXT", (dir / "LINK.TXT").c_str()), 0);
    ASSERT_EQ(symlink("NEW.TXT", (dir / "DANGLING.TXT").c_str()), 0);
    ASSERT_EQ(symlink("CMD.TXT", (dir / "CMDLINK.TXT").c_str()), 0);
    write_file(dir / "PAIR.TXT", "old");
    ASSERT_EQ(link((dir / "PAIR.TXT").c_str(), (dir / "TWIN.TXT").c_str()), 0);
    Launch launch = launch_for(c.means, dir, "read", c.target);
    if (!launch.skip_reason.empty()) {
      std::cout << "[ SKIPPED  ] " << c.what << ": " << launch.skip_reason
                << "\n";
      continue;
    }
    ToolResult result =
        run_tool(dir.path(), c.arguments, launch.prefix, launch.tool);
    EXPECT_EQ(result.output, c.console);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(read_file(dir / "CMD.TXT"), "FORUM\r\n");
    EXPECT_EQ(read_file(dir / "HDR.TXT"), "h\r\n");
    // Only the copy into a script cuts it, and only after the work file is
    // whole.
    EXPECT_EQ(read_file(dir / "OUT.TXT"), "old");
    if (std::string(c.target) != "PAIR.TXT")
      EXPECT_EQ(read_file(dir / "TWIN.TXT"), "old");
    EXPECT_EQ(read_file(dir / "RO.TXT"), "old");
    EXPECT_FALSE(file_exists(dir / "NEW.TXT"));
    if (c.work == kWholeBody)
      EXPECT_EQ(read_file(dir / "TMP.TXT"), work);
    if (c.work == kNoWork)
      EXPECT_FALSE(file_exists(dir / "TMP.TXT"));
  }
}

// A work file on a full disk stops the run at once, with the rest of the
// command file unread: here a FIFO whose writer never stops.
TEST(ConvertE2ETest, FullWorkDiskStopsAnEndlessCommandFile) {
  TempDir dir;
  write_file(dir / "HDR.TXT", "h\r\n");
  mkdir((dir / "SUB").c_str(), 0777);
  ASSERT_EQ(mkfifo((dir / "CMD.FIFO").c_str(), 0666), 0);
  Launch launch = launch_for(kFullFolder, dir, "", "SUB");
  if (!launch.skip_reason.empty())
    GTEST_SKIP() << launch.skip_reason;
  pid_t writer = fork();
  if (writer == 0) {
    // Writes until the tool has gone (the write then fails with EPIPE).
    signal(SIGPIPE, SIG_IGN);
    int fd = open((dir / "CMD.FIFO").c_str(), O_WRONLY);
    std::string lines;
    while (lines.size() < 4096)
      lines += "FORUM ENDLESS\r\n";
    while (fd >= 0 && write(fd, lines.data(), lines.size()) > 0) {
    }
    _exit(0);
  }
  ASSERT_GT(writer, 0);
  ToolResult result =
      run_tool(dir.path(), {"CMD.FIFO", "SUB/TMP.TXT", "HDR.TXT", "OUT.TXT"},
               launch.prefix, launch.tool);
  // The writer is stopped however the tool ended; it may still wait for a
  // reader if the tool never opened the FIFO.
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output, "file write error .. SUB/TMP.TXT");
  EXPECT_EQ(read_file(dir / "HDR.TXT"), "h\r\n");
  EXPECT_FALSE(file_exists(dir / "OUT.TXT"));
}

// A disk that fills in the middle of a write of the work file: the file
// size limit lets a write take only part of its bytes.
TEST(ConvertE2ETest, WriteThatTakesOnlyPartOfItsBytes) {
  std::string skip_reason;
  std::vector<std::string> prefix = file_size_limit_prefix(64, &skip_reason);
  if (prefix.empty())
    GTEST_SKIP() << skip_reason;
  TempDir dir;
  std::string commands;
  for (int i = 0; commands.size() < 100000; ++i)
    commands += "FORUM LINE" + std::to_string(i) + " (A B)\r\n";
  write_file(dir / "C", commands);
  write_file(dir / "H", "h\r\n");
  ToolResult result = run_tool(dir.path(), {"C", "W", "H", "S"}, prefix);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output, "file write error .. W");
  EXPECT_TRUE(read_file(dir / "C") == commands);
  EXPECT_EQ(read_file(dir / "H"), "h\r\n");
  ASSERT_TRUE(file_exists(dir / "W"));
  size_t written = read_file(dir / "W").size();
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, 2 * commands.size());
  EXPECT_FALSE(file_exists(dir / "S"));
}

}  // namespace
