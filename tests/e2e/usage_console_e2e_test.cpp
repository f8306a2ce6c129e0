// The built programs' usage and version, and the tool's message on a
// terminal, which ends its line there and nowhere else.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tool_runner.h"

namespace {

const std::string kChecker = CMD2CHK_TOOL_PATH;

const char kToolUsage[] =
    "usage: cmd2scr command-file work-file header-file script-file\n"
    "       cmd2scr command-file work-file -ATO\n"
    "manual: man cmd2scr\n";
const char kCheckerUsage[] =
    "usage: cmd2chk [--calls] [--header header] file ...\n"
    "manual: man cmd2chk\n";

// Runs `tool` with `arguments` in `directory` with its standard output on
// a new pseudo-terminal, as in a terminal window, and gives what the
// terminal received, byte for byte: the terminal's own output processing
// (LF to CR LF) is turned off. Standard input is the null device.
ToolResult run_on_terminal(const std::string& directory,
                           const std::vector<std::string>& arguments,
                           const std::string& tool) {
  ToolResult result{-1, "", false};
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal: " << strerror(errno);
    return result;
  }
  std::string slave_name = ptsname(master);
  std::vector<std::string> command = {tool};
  command.insert(command.end(), arguments.begin(), arguments.end());
  result = run_process(
      command, directory,
      [&] {
        setsid();
        int slave = open(slave_name.c_str(), O_RDWR);
        struct termios mode;
        if (slave < 0 || tcgetattr(slave, &mode) != 0)
          return false;
        mode.c_oflag &= ~(tcflag_t)OPOST;
        if (tcsetattr(slave, TCSANOW, &mode) != 0)
          return false;
        close(master);
        return dup2(slave, STDOUT_FILENO) >= 0 && close(slave) == 0;
      },
      master, -1);
  close(master);
  return result;
}

struct ProgramCase {
  const char* what;
  bool checker;  // cmd2chk, else cmd2scr
  bool terminal;
  std::vector<std::string> arguments;
  int status;
  std::string output;
};

void expect_runs(const ProgramCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const ProgramCase& c = cases[i];
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "CMD.TXT", "FORUM\r\nEXIT\r\n");
    write_file(dir / "HDR.TXT", "");
    // A file named as an option, to show that among other arguments it is
    // a file.
    write_file(dir / "--help", "FORUM\r\n");
    write_file(dir / "-h", "FORUM\r\n");
    const std::string& tool = c.checker ? kChecker : std::string(kToolPath);
    ToolResult result = c.terminal
                            ? run_on_terminal(dir.path(), c.arguments, tool)
                            : run_tool(dir.path(), c.arguments, {}, tool);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(read_file(dir / "--help"), "FORUM\r\n");
    EXPECT_EQ(read_file(dir / "-h"), "FORUM\r\n");
  }
}

TEST(UsageE2ETest, HelpVersionAndNoArguments) {
  // clang-format off
  const ProgramCase cases[] = {
      {"help", false, false, {"--help"}, 0, kToolUsage},
      {"help in capitals", false, false, {"--HELP"}, 0, kToolUsage},
      {"-h", false, false, {"-h"}, 0, kToolUsage},
      {"checker -H", true, false, {"-H"}, 0, kCheckerUsage},
      {"version", false, false, {"--version"}, 0, "cmd2scr " CMD2SCR_VERSION "\n"},
      {"no arguments", false, false, {}, 1, kToolUsage},
      {"/? is a file here", false, false, {"/?"}, 1, "file not found .. /?"},
      {"checker help", true, false, {"--help"}, 0, kCheckerUsage},
      {"checker version", true, false, {"--Version"}, 0,
       "cmd2chk " CMD2CHK_VERSION "\n"},
      {"checker without a file", true, false, {}, 2, kCheckerUsage},
      {"checker with --calls and no file", true, false, {"--calls"}, 2,
       kCheckerUsage},
      // On a terminal the usage is the same: its lines end as they always do.
      {"help on a terminal", false, true, {"--help"}, 0, kToolUsage},
      {"checker help on a terminal", true, true, {"--help"}, 0, kCheckerUsage},
  };
  // clang-format on
  expect_runs(cases, sizeof cases / sizeof cases[0]);
}

TEST(UsageE2ETest, AFileNamedLikeAnOptionAmongOthersIsAFile) {
  // clang-format off
  const ProgramCase cases[] = {
      {"converted", false, false, {"--help", "TMP.TXT", "HDR.TXT", "OUT.TXT"}, 0, ""},
      {"missing work name", false, false, {"--help", "HDR.TXT"}, 1,
       "file not found .. "},
      {"-h converted", false, false, {"-h", "TMP.TXT", "HDR.TXT", "OUT.TXT"}, 0, ""},
      {"-h checked", true, false, {"CMD.TXT", "-h"}, 1,
       "-h:1:1: no end command (EXIT, OFF or QUIT): the script gets no "
       "OWARI line; end the file with one\n"},
      {"checked", true, false, {"--help", "CMD.TXT"}, 1,
       "--help:1:1: no end command (EXIT, OFF or QUIT): the script gets no "
       "OWARI line; end the file with one\n"},
  };
  // clang-format on
  expect_runs(cases, sizeof cases / sizeof cases[0]);
}

TEST(UsageE2ETest, TheMessageEndsItsLineOnATerminalOnly) {
  // clang-format off
  const ProgramCase cases[] = {
      {"terminal", false, true, {"NONE.TXT", "TMP.TXT", "HDR.TXT", "OUT.TXT"},
       1, "file not found .. NONE.TXT\n"},
      {"terminal, -ATO", false, true, {"CMD.TXT", "-ATO"}, 1,
       "file write error .. \n"},
      {"pipe", false, false, {"NONE.TXT", "TMP.TXT", "HDR.TXT", "OUT.TXT"}, 1,
       "file not found .. NONE.TXT"},
      {"terminal, nothing to say", false, true,
       {"CMD.TXT", "TMP.TXT", "HDR.TXT", "OUT.TXT"}, 0, ""},
      // The checker's lines end as they did; nothing is added.
      {"checker on a terminal", true, true, {"NONE.TXT"}, 2,
       "NONE.TXT: file not found\n"},
  };
  // clang-format on
  expect_runs(cases, sizeof cases / sizeof cases[0]);
}

TEST(UsageE2ETest, TheMessageToAFileHasItsBytesAlone) {
  // Standard output redirected to a file, as "cmd2scr ... > LOG.TXT".
  TempDir dir;
  write_file(dir / "HDR.TXT", "");
  std::string log = dir / "LOG.TXT";
  std::vector<std::string> shell = {
      "/bin/sh", "-c", "exec \"$0\" NONE.TXT TMP.TXT HDR.TXT OUT.TXT > LOG.TXT",
      kToolPath};
  ToolResult result =
      run_tool(dir.path(), {shell.begin() + 1, shell.end()}, {}, shell[0]);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(read_file(log), "file not found .. NONE.TXT");
}

}  // namespace
