// Interrupts (Ctrl-C, a signal) at every file call of a run, through the
// in-memory host, which fails every later call as DOS and Windows do
// unless the run holds interrupts. "-ATO" holds them: whatever call the
// interrupt comes at, the command file holds exactly its old text or
// exactly its filtered text, the work file is gone, and the run ends with
// status 1 and "interrupted .. CMD". The conversion does not hold them: it
// stops at the call that the interrupt failed and names that call's file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_host.h"
#include "run_in_memory.h"

namespace {

const std::vector<std::string> kStrip = {"CMD", "TMP", "-ATO"};
const std::vector<std::string> kConvert = {"CMD", "TMP", "HDR", "OUT"};

struct StripText {
  const char* what;
  std::string text;
  int read_chunk;  // the most one read gives: the buffers of each pass
};

// A line longer than the stream's buffer, judged by reading ahead.
std::string long_line_text() {
  return "keep\r\n" + std::string(kStreamBufferSize + 300, 'x') +
         "#\r\n#drop " + std::string(kStreamBufferSize, 'y') + "\r\nend\r\n";
}

// Gives the number of file calls of a clean run of `arguments`, and its
// files in `*clean`.
int count_file_calls(const MemoryHost& start,
                     const std::vector<std::string>& arguments,
                     MemoryHost* clean) {
  *clean = start;
  EXPECT_EQ(run_in_memory(*clean, arguments), 0) << clean->console;
  return clean->file_calls;
}

TEST(InterruptTest, StripAtEveryFileCallKeepsOneWholeText) {
  // clang-format off
  const StripText texts[] = {
      {"small", "keep\r\n#drop\r\nlast", 1 << 20},
      {"many buffers", "FORUM A\r\n# note\r\nMAIL B\r\n#x\r\nEXIT\r\n", 5},
      {"a line longer than a buffer", long_line_text(), 1 << 16},
  };
  // clang-format on
  for (const StripText& t : texts) {
    MemoryHost start;
    start.files["CMD"] = t.text;
    start.read_chunk = t.read_chunk;
    MemoryHost clean;
    int calls = count_file_calls(start, kStrip, &clean);
    const std::string filtered = clean.files["CMD"];
    ASSERT_NE(filtered, t.text) << t.what;
    int kept_old = 0;
    int made_new = 0;
    for (int n = 1; n <= calls + 1; ++n) {
      std::string where = std::string(t.what) + ", interrupt at call " +
                          std::to_string(n) + " of " + std::to_string(calls);
      MemoryHost host = start;
      host.interrupt_at_call = n;
      int status = run_in_memory(host, kStrip);
      EXPECT_EQ(host.holds, 1) << where;
      EXPECT_EQ(host.releases, 1) << where;
      EXPECT_EQ(host.interrupt_failed, "") << where << ": a held call failed";
      EXPECT_EQ(host.files.count("TMP"), 0u) << where << ": work file left";
      const std::string& command = host.files["CMD"];
      EXPECT_TRUE(command == t.text || command == filtered)
          << where << ": the command file holds " << command.size() << " bytes";
      kept_old += command == t.text;
      made_new += command == filtered;
      if (n > calls) {
        EXPECT_EQ(status, 0) << where;
        EXPECT_EQ(host.console, "") << where;
        EXPECT_EQ(command, filtered) << where;
      } else {
        EXPECT_EQ(status, 1) << where;
        EXPECT_EQ(host.console, "interrupted .. CMD") << where;
      }
    }
    // Both ends of the rule were met: interrupts that ended the first pass,
    // and interrupts held until the rewrite was done.
    EXPECT_GT(kept_old, 0) << t.what;
    EXPECT_GT(made_new, 1) << t.what;
  }
}

// A real failure's own message wins over an interrupt that came before
// it and was not yet looked at: in the first pass (the interrupt at the
// failing read itself) and in the rewrite (anywhere after the last look).
TEST(InterruptTest, StripFailureMessageWinsOverTheInterrupt) {
  struct Case {
    const char* what;
    HostFault fault;
    const char* file;
    const char* console;
    const char* work_after;  // null: gone
  };
  // clang-format off
  const Case cases[] = {
      {"command file read fails", kFailReads, "CMD", "file read error .. CMD",
       nullptr},
      {"command file write fails", kFailWrites, "CMD",
       "file write error .. CMD", "keep\r\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    MemoryHost start;
    start.files["CMD"] = "keep\r\n#drop\r\n";
    start.inject(c.fault, c.file);
    MemoryHost failed = start;
    EXPECT_EQ(run_in_memory(failed, kStrip), 1) << c.what;
    int won = 0;
    for (int n = 1; n <= failed.file_calls; ++n) {
      std::string where =
          std::string(c.what) + ", interrupt at call " + std::to_string(n);
      MemoryHost host = start;
      host.interrupt_at_call = n;
      EXPECT_EQ(run_in_memory(host, kStrip), 1) << where;
      if (host.console == "interrupted .. CMD")
        continue;
      EXPECT_EQ(host.console, c.console) << where;
      won += host.interrupt_came && host.console_at_interrupt.empty();
      EXPECT_EQ(host.files.count("TMP"), c.work_after ? 1u : 0u) << where;
      if (c.work_after)
        EXPECT_EQ(host.files["TMP"], c.work_after) << where;
    }
    EXPECT_GT(won, 0) << c.what << ": no interrupt came before the failure";
  }
}

TEST(InterruptTest, ConversionStopsAtTheCallItFailsAndNamesItsFile) {
  MemoryHost start;
  start.files["CMD"] = "FORUM A\r\nMAIL B (C D)\r\nEXIT\r\n";
  start.files["HDR"] = "header\r\n";
  start.files["OUT"] = "old script\r\n";
  start.read_chunk = 7;
  MemoryHost clean;
  int calls = count_file_calls(start, kConvert, &clean);
  for (int n = 1; n <= calls + 1; ++n) {
    std::string where = "interrupt at call " + std::to_string(n) + " of " +
                        std::to_string(calls);
    MemoryHost host = start;
    host.interrupt_at_call = n;
    int status = run_in_memory(host, kConvert);
    EXPECT_EQ(host.holds, 0) << where;
    EXPECT_EQ(host.files["CMD"], start.files["CMD"]) << where;
    EXPECT_EQ(host.files["HDR"], start.files["HDR"]) << where;
    if (n > calls) {
      EXPECT_EQ(status, 0) << where;
      EXPECT_EQ(host.files, clean.files) << where;
      continue;
    }
    EXPECT_EQ(status, 1) << where;
    ASSERT_NE(host.interrupt_failed, "") << where;
    EXPECT_EQ(host.console, "interrupted .. " + host.interrupt_failed) << where;
  }
}

}  // namespace
