#include "platform/usage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_host.h"

namespace {

const HostConventions kPosix = {false, nullptr, "man %s"};
const HostConventions kDos = {true, nullptr, "DOC\\CMD2SCR\\%s.DOC"};
const ProgramUsage kProgram = {"prog", "PROG", "usage: prog a b\n       prog -X\n",
                               "prog 9.8.7"};

struct RequestCase {
  std::vector<std::string> arguments;
  bool dos;
  UsageRequest request;
};

TEST(UsageTest, OnlyALoneOptionIsARequest) {
  const RequestCase cases[] = {
      {{}, false, kNothingGiven},
      {{"--help"}, false, kHelpAsked},
      {{"--HELP"}, false, kHelpAsked},
      {{"--Help"}, true, kHelpAsked},
      {{"--version"}, false, kVersionAsked},
      {{"--VERSION"}, true, kVersionAsked},
      {{"/?"}, true, kHelpAsked},
      // Elsewhere "/?" is a file name, and so is every near miss.
      {{"/?"}, false, kRunAsked},
      {{"/?x"}, true, kRunAsked},
      {{"--helpx"}, false, kRunAsked},
      {{"--hel"}, false, kRunAsked},
      {{"-help"}, false, kRunAsked},
      {{"--versio"}, false, kRunAsked},
      {{""}, false, kRunAsked},
      {{"-ATO"}, false, kRunAsked},
      // Among other arguments "--help" is a file name.
      {{"--help", "TMP"}, false, kRunAsked},
      {{"CMD", "--version"}, false, kRunAsked},
      {{"/?", "/?"}, true, kRunAsked},
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
    std::vector<const char*> argv = {"prog"};
    for (const std::string& argument : c.arguments)
      argv.push_back(argument.c_str());
    EXPECT_EQ(usage_request(c.dos ? kDos : kPosix, (int)argv.size(), argv.data()),
              c.request);
  }
}

TEST(UsageTest, TheAnswersInTheHostsForm) {
  struct AnswerCase {
    HostConventions conventions;
    UsageRequest request;
    const char* output;
  };
  const AnswerCase cases[] = {
      {kPosix, kHelpAsked, "usage: prog a b\n       prog -X\nmanual: man prog\n"},
      {kPosix, kNothingGiven, "usage: prog a b\n       prog -X\nmanual: man prog\n"},
      {kDos, kHelpAsked,
       "usage: prog a b\r\n       prog -X\r\nmanual: DOC\\CMD2SCR\\PROG.DOC\r\n"},
      {{true, nullptr, "%s.TXT"}, kHelpAsked,
       "usage: prog a b\r\n       prog -X\r\nmanual: PROG.TXT\r\n"},
      // A host that names no manual, or a place without a name in it.
      {{false, nullptr, nullptr}, kHelpAsked, "usage: prog a b\n       prog -X\n"},
      {{false, nullptr, "the manual"}, kHelpAsked,
       "usage: prog a b\n       prog -X\nmanual: the manual\n"},
      {kPosix, kVersionAsked, "prog 9.8.7\n"},
      {kDos, kVersionAsked, "prog 9.8.7\r\n"},
  };
  for (const AnswerCase& c : cases) {
    MemoryHost host;
    EXPECT_EQ(answer_usage_request(host, c.conventions, kProgram, c.request), 0);
    EXPECT_EQ(host.console, c.output);
  }
}

// Standard output that refuses its n-th write (counted from 1), or none.
struct RefusingHost : MemoryHost {
  int refused = 0;
  int writes = 0;
  int write_bytes(HostHandle handle, const char* bytes, int count) override {
    if (handle == kMemoryConsole && ++writes == refused)
      return -1;
    return MemoryHost::write_bytes(handle, bytes, count);
  }
};

TEST(UsageTest, AnyRefusedWriteIsReported) {
  for (UsageRequest request : {kHelpAsked, kVersionAsked}) {
    RefusingHost clean;
    ASSERT_EQ(answer_usage_request(clean, kDos, kProgram, request), 0);
    for (int n = 1; n <= clean.writes; ++n) {
      SCOPED_TRACE(n);
      RefusingHost host;
      host.refused = n;
      EXPECT_EQ(answer_usage_request(host, kDos, kProgram, request), -1);
    }
  }
}

}  // namespace
