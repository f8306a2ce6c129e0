// The tool as a host's entry starts it: the command lines that ask for the
// usage or the version, and the one message on a terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_host.h"
#include "platform/program.h"

namespace {

const HostConventions kPosix = {false, nullptr, "man %s"};
const HostConventions kDos = {true, nullptr, "DOC\\CMD2SCR\\%s.DOC"};

const char kUsage[] =
    "usage: cmd2scr command-file work-file header-file script-file\n"
    "       cmd2scr command-file work-file -ATO\n"
    "manual: man cmd2scr\n";
const char kDosUsage[] =
    "usage: cmd2scr command-file work-file header-file script-file\r\n"
    "       cmd2scr command-file work-file -ATO\r\n"
    "manual: DOC\\CMD2SCR\\CMD2SCR.DOC\r\n";

int run(MemoryHost& host, const HostConventions& conventions,
        const std::vector<std::string>& arguments) {
  std::vector<const char*> argv = {"cmd2scr"};
  for (const std::string& argument : arguments)
    argv.push_back(argument.c_str());
  int status = program_main(host, conventions, (int)argv.size(), argv.data());
  EXPECT_EQ(host.open_count(), 0) << "a file was left open";
  return status;
}

struct RequestCase {
  std::vector<std::string> arguments;
  bool dos;
  int status;
  std::string console;
};

TEST(ProgramMainTest, UsageAndVersion) {
  // clang-format off
  const RequestCase cases[] = {
      {{"--help"}, false, 0, kUsage},
      {{"--HELP"}, false, 0, kUsage},
      {{"--help"}, true, 0, kDosUsage},
      {{"/?"}, true, 0, kDosUsage},
      {{"--version"}, false, 0, "cmd2scr " CMD2SCR_VERSION "\n"},
      {{"--Version"}, true, 0, "cmd2scr " CMD2SCR_VERSION "\r\n"},
      // No argument at all keeps its status 1.
      {{}, false, 1, kUsage},
      {{}, true, 1, kDosUsage},
      // Anything else runs as before.
      {{"/?"}, false, 1, "file not found .. /?"},
      {{"--help", "TMP"}, false, 1, "file not found .. --help"},
      {{"-ATO"}, false, 1, "file not found .. "},
  };
  // clang-format on
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
    MemoryHost host;
    EXPECT_EQ(run(host, c.dos ? kDos : kPosix, c.arguments), c.status);
    EXPECT_EQ(host.console, c.console);
    EXPECT_TRUE(host.files.empty());
  }
}

TEST(ProgramMainTest, AFileNamedLikeAnOptionIsConverted) {
  MemoryHost host;
  host.files["--help"] = "FORUM\r\n";
  host.files["HDR"] = "";
  EXPECT_EQ(run(host, kPosix, {"--help", "TMP", "HDR", "OUT"}), 0);
  EXPECT_EQ(host.console, "");
  EXPECT_EQ(host.files["OUT"], "gosub FORUM\r\n\r\nreturn\r\n");
}

TEST(ProgramMainTest, UsageThatCannotBeWrittenFails) {
  struct RefusingHost : MemoryHost {
    int write_bytes(HostHandle handle, const char* bytes, int count) override {
      if (handle == kMemoryConsole)
        return -1;
      return MemoryHost::write_bytes(handle, bytes, count);
    }
  };
  for (const char* option : {"--help", "--version"}) {
    RefusingHost host;
    EXPECT_EQ(run(host, kPosix, {option}), 1) << option;
  }
}

struct ConsoleCase {
  const char* what;
  bool terminal;
  bool dos;
  std::vector<std::string> arguments;
  std::string console;
};

TEST(ProgramMainTest, TheMessageEndsItsLineOnATerminal) {
  const std::string too_long(kMaxNameLength + 1, 'n');
  // clang-format off
  const ConsoleCase cases[] = {
      {"a file", false, false, {"NONE"}, "file not found .. NONE"},
      {"a file on DOS", false, true, {"NONE"}, "file not found .. NONE"},
      {"a terminal", true, false, {"NONE"}, "file not found .. NONE\n"},
      {"the DOS console", true, true, {"NONE"}, "file not found .. NONE\r\n"},
      {"a name too long", true, false, {too_long}, "file name too long .. " + too_long + "\n"},
      {"a -ATO run", true, true, {"NONE", "TMP", "-ATO"}, "file not found .. NONE\r\n"},
      // Nothing shown, nothing ended; the usage ends its own lines.
      {"a run that completes", true, false, {"CMD", "TMP", "HDR", "OUT"}, ""},
      {"the usage", true, false, {}, kUsage},
  };
  // clang-format on
  for (const ConsoleCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryHost host;
    host.console_is_terminal = c.terminal;
    host.files["CMD"] = "FORUM\r\n";
    host.files["HDR"] = "";
    run(host, c.dos ? kDos : kPosix, c.arguments);
    EXPECT_EQ(host.console, c.console);
  }
}

}  // namespace
