/*
 * Checks which command lines answer_usage_request answers itself and which it leaves to the
 * program by returning kRunProgram. Most cases go through answer(), which puts the program name
 * before the arguments and calls it with kProgram and a host kept in memory. The tests then
 * compare the returned status and, in most cases, the bytes that reached host.console.
 */
#include "common/usage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_host.h"

namespace {

// The first value turns on the DOS behaviour: "/?" asks for the usage and lines end in CR LF. The
// last is the pattern for the manual line, where %s becomes "prog" under kPosix but "PROG" under
// kDos; a null pattern leaves that line out.
const HostConventions kPosix = {false, nullptr, "man %s"};
const HostConventions kDos = {true, nullptr, "DOC\\CMD2SCR\\%s.DOC"};
const ProgramUsage kProgram = {
    "prog", "PROG", "usage: prog a b\n       prog -X\n", "prog 9.8.7\n"};
// Handed in as the failure status. It differs from 0, so a failure cannot pass for an answered
// request.
const int kFailed = 7;

// Standard output that refuses its n-th write (counted from 1), or none.
struct RefusingHost : MemoryHost {
  int refused = 0;
  int writes = 0;
  int write_bytes(HostHandle handle, const char* bytes, int count) override {
    // Only console writes are counted, and the count is raised before the comparison. It is
    // therefore at least 1 there, and refused = 0 refuses nothing.
    if (handle == kMemoryConsole && ++writes == refused)
      return -1;
    return MemoryHost::write_bytes(handle, bytes, count);
  }
};

int answer(MemoryHost& host, const HostConventions& conventions,
           const std::vector<std::string>& arguments) {
  // The pointers borrow from `arguments`, which outlives the call. One argument gives a count of
  // 2.
  std::vector<const char*> argv = {"prog"};
  for (const std::string& argument : arguments)
    argv.push_back(argument.c_str());
  return answer_usage_request(host, conventions, kProgram, (int)argv.size(),
                              argv.data(), kFailed);
}

struct RequestCase {
  std::vector<std::string> arguments;
  HostConventions conventions;
  int status;
  const char* output;
};

TEST(UsageTest, TheCommandLinesThatAskAndTheirAnswers) {
  const char* usage = "usage: prog a b\n       prog -X\nmanual: man prog\n";
  const char* dos_usage =
      "usage: prog a b\r\n       prog -X\r\nmanual: DOC\\CMD2SCR\\PROG.DOC\r\n";
  // clang-format off
  const RequestCase cases[] = {
      {{"--help"}, kPosix, 0, usage},
      {{"--HELP"}, kPosix, 0, usage},
      {{"--Help"}, kDos, 0, dos_usage},
      {{"/?"}, kDos, 0, dos_usage},
      {{"-h"}, kPosix, 0, usage},
      {{"-H"}, kPosix, 0, usage},
      {{"-h"}, kDos, 0, dos_usage},
      {{"--version"}, kPosix, 0, "prog 9.8.7\n"},
      {{"--VERSION"}, kDos, 0, "prog 9.8.7\r\n"},
      // No argument at all: the usage, and the program's failure.
      {{}, kPosix, kFailed, usage},
      {{}, kDos, kFailed, dos_usage},
      // The manual's place as each host's packages give it, or none.
      {{"--help"}, {true, nullptr, "%s.TXT"}, 0,
       "usage: prog a b\r\n       prog -X\r\nmanual: PROG.TXT\r\n"},
      {{"--help"}, {false, nullptr, nullptr}, 0,
       "usage: prog a b\n       prog -X\n"},
      {{"--help"}, {false, nullptr, "the manual"}, 0,
       "usage: prog a b\n       prog -X\nmanual: the manual\n"},
  };
  // clang-format on
  for (const RequestCase& c : cases) {
    // The rows without arguments have no element 0 to name in the trace.
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
    MemoryHost host;
    EXPECT_EQ(answer(host, c.conventions, c.arguments), c.status);
    EXPECT_EQ(host.console, c.output);
  }
}

TEST(UsageTest, EveryOtherCommandLineRunsTheProgram) {
  // clang-format off
  const std::vector<std::string> cases[] = {
      // Elsewhere "/?" is a file name, and so is every near miss.
      {"/?"}, {"/?x"}, {"--helpx"}, {"--hel"}, {"-help"}, {"--versio"},
      {"-hx"}, {"-"}, {"h"}, {"--h"}, {""}, {"-ATO"},
      // Among other arguments "--help" and "-h" are file names.
      {"--help", "TMP"}, {"CMD", "--version"}, {"-h", "TMP"}, {"CMD", "-h"},
  };
  // clang-format on
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments[0]);
    MemoryHost host;
    EXPECT_EQ(answer(host, kPosix, arguments), kRunProgram);
    EXPECT_EQ(host.console, "");
  }
  MemoryHost host;
  // Under the DOS conventions "/?" asks only when it stands alone and exact.
  EXPECT_EQ(answer(host, kDos, {"/?", "/?"}), kRunProgram);
  EXPECT_EQ(answer(host, kDos, {"/?X"}), kRunProgram);
}

TEST(UsageTest, ARefusedWriteFails) {
  for (const char* option : {"--help", "--version"}) {
    RefusingHost host;
    // Refusing the very first write makes the test independent of how many writes an answer takes.
    host.refused = 1;
    EXPECT_EQ(answer(host, kDos, {option}), kFailed) << option;
  }
}

TEST(UsageTest, AnAnswerThatWouldBeCutFails) {
  // 300 bytes do not fit the answer's room: nothing is written.
  const std::string long_usage(300, 'u');
  const ProgramUsage program = {"prog", "PROG", long_usage.c_str(), "v\n"};
  const char* argv[] = {"prog", "--help"};
  MemoryHost host;
  // Called directly because answer() is tied to kProgram, whose usage is short.
  EXPECT_EQ(answer_usage_request(host, kPosix, program, 2, argv, kFailed),
            kFailed);
  EXPECT_EQ(host.console, "");
}

}  // namespace
