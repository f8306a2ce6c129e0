#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/runs.h"
#include "memory_host.h"
#include "run_in_memory.h"
#include "test_bytes.h"

namespace {

bool unmarked(const std::string& piece) {
  LineBuffer line;
  std::copy(piece.begin(), piece.end(), line.text);
  line.text[piece.size()] = 0;
  line.length = (int)piece.size();
  return piece_is_unmarked(line);
}

struct MarkCase {
  std::string piece;
  bool copied;
};

TEST(StripMarkedRunTest, MarkScanPart) {
  const MarkCase cases[] = {
      // Complete lines: every character of the text but the last.
      {"#\n", true}, {"a#\n", true}, {"#a\n", false}, {"ab#\n", true},
      {"a#b\n", false}, {"  #\n", true}, {"  # note\n", false},
      {"MAIL (A B) #\n", true}, {"FORUM X # note\n", false}, {"\n", true},
      {"x\n", true},
      // Pieces without a line feed are judged as though one followed.
      {"#ab", false}, {"a#b", false}, {"##", false}, {"ab#", true},
      {"#", true}, {"", true},
      // Only the text before a zero byte is looked at.
      {std::string("ab\0#cd\n", 7), true},
      {std::string("#a\0cd\n", 6), false},
  };
  for (const MarkCase& c : cases)
    EXPECT_EQ(unmarked(c.piece), c.copied) << c.piece;
}

// Runs "-ATO" on a command file CMD with work file TMP.
struct StripFixture : ::testing::Test {
  MemoryHost host;
  int run(const std::string& command_text,
          const std::vector<std::string>& arguments = {"CMD", "TMP", "-ato"}) {
    host.files["CMD"] = command_text;
    return run_in_memory(host, arguments);
  }
};

TEST_F(StripFixture, RewritesWithoutMarkedLines) {
  const std::string text =
      "FORUM X\r\n#a\r\na#\r\nFORUM X # note\nMAIL (A B) #\n\r\nlast a#b";
  EXPECT_EQ(run(text), 0);
  EXPECT_EQ(host.files["CMD"], "FORUM X\r\na#\r\nMAIL (A B) #\r\n\r\n");
  EXPECT_EQ(host.files.count("TMP"), 0u);
  EXPECT_EQ(host.console, "");
}

TEST_F(StripFixture, LongLinesAreJudgedPieceByPiece) {
  const std::string letters(200, 'x');
  struct {
    std::string line;
    std::string result;
  } cases[] = {
      {"#" + letters.substr(0, 130), letters.substr(0, 4) + "\r\n"},
      {letters.substr(0, 126) + "#" + letters.substr(0, 5),
       letters.substr(0, 126) + "#" + letters.substr(0, 5) + "\r\n"},
      {letters.substr(0, 124) + "#" + letters.substr(0, 5),
       letters.substr(0, 3) + "\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.line + "\r\n"), 0);
    EXPECT_EQ(host.files["CMD"], c.result);
  }
}

TEST_F(StripFixture, KeepsBytesAndDropsWhatFollowsCtrlZ) {
  EXPECT_EQ(run(bytes("keep\0me\nlone\rCR\r\n\x80\xFF\r\n\x1A#x\r\n")), 0);
  EXPECT_EQ(host.files["CMD"], bytes("keep\0me\r\nlone\rCR\r\n\x80\xFF\r\n"));
  EXPECT_EQ(run(""), 0);
  EXPECT_EQ(host.files["CMD"], "");
}

TEST_F(StripFixture, OpensOnlyCommandAndWorkFiles) {
  host.files["HDR"] = "h";
  host.files["OUT"] = "o";
  EXPECT_EQ(run("a\r\n#b\r\n", {"CMD", "TMP", "HDR", "OUT", "-ato"}), 0);
  const std::vector<std::string> expected = {
      "read CMD", "write TMP", "close CMD", "close TMP",
      // The work file is opened again before the command file is cut.
      "read TMP", "write CMD", "close CMD", "close TMP", "delete TMP"};
  EXPECT_EQ(host.calls, expected);
  EXPECT_EQ(host.files["HDR"], "h");
  EXPECT_EQ(host.files["OUT"], "o");
}

TEST_F(StripFixture, FailedDeleteGives255) {
  host.refuse_delete.insert("TMP");
  EXPECT_EQ(run("a\r\n"), 255);
  EXPECT_EQ(host.console, "");
}

struct FailureCase {
  const char* what;
  HostFault fault;
  const char* file;  // the file the fault hits
  std::vector<std::string> arguments;
  const char* console;
  // What is left: the command file (original when null) and the work file
  // ("-" when it must not exist, null when its content does not matter).
  const char* command_after;
  const char* work_after;
};

TEST_F(StripFixture, FailuresKeepTheCommandFileText) {
  const std::string original = "keep\r\n#drop\r\n";
  const char* filtered = "keep\r\n";
  const std::vector<std::string> usual = {"CMD", "TMP", "-ato"};
  const FailureCase cases[] = {
      {"command file missing", kMissing, "CMD", usual,
       "file not found .. CMD", nullptr, "-"},
      {"work file cannot be created", kRefuseWriteOpen, "TMP", usual,
       "file write error .. TMP", nullptr, "-"},
      {"no work file name", kNoFault, "", {"CMD", "-ato"},
       "file write error .. ", nullptr, "-"},
      // A device would swallow the text and the command file be cut empty.
      {"work file is a device", kDevice, "TMP", usual,
       "file write error .. TMP", nullptr, ""},
      {"work file write fails", kFailWrites, "TMP", usual,
       "file write error .. TMP", nullptr, nullptr},
      {"work file close fails", kFailCloses, "TMP", usual,
       "file write error .. TMP", nullptr, nullptr},
      {"command file read fails", kFailReads, "CMD", usual,
       "file read error .. CMD", nullptr, nullptr},
      {"work file cannot be reopened", kRefuseReadOpen, "TMP", usual,
       "file not found .. TMP", nullptr, filtered},
      {"command file cannot be rewritten", kRefuseWriteOpen, "CMD", usual,
       "file write error .. CMD", nullptr, filtered},
      {"command file write fails", kFailWrites, "CMD", usual,
       "file write error .. CMD", "", filtered},
      {"command file close fails", kFailWriteCloses, "CMD", usual,
       "file write error .. CMD", filtered, filtered},
      // A close that fails after reading is a fault too, though the text
      // was read in full: the run stops and keeps every file.
      {"command file close after reading fails", kFailReadCloses, "CMD",
       usual, "file read error .. CMD", nullptr, filtered},
      {"work file close after the copy back fails", kFailReadCloses, "TMP",
       usual, "file read error .. TMP", filtered, filtered},
      {"work file read back fails", kFailReads, "TMP", usual,
       "file read error .. TMP", "", filtered},
      {"same name twice", kNoFault, "", {"CMD", "CMD", "-ato"},
       "file used twice .. CMD", nullptr, "-"},
  };
  for (const FailureCase& c : cases) {
    MemoryHost fresh;
    host = fresh;
    host.files["CMD"] = original;
    host.inject(c.fault, c.file);
    EXPECT_EQ(run_in_memory(host, c.arguments), 1) << c.what;
    if (host.files.count("CMD"))
      EXPECT_EQ(host.files["CMD"], c.command_after ? c.command_after
                                                   : original) << c.what;
    else
      EXPECT_EQ(host.files.size(), 0u) << c.what << ": a file was created";
    EXPECT_EQ(host.console, c.console) << c.what;
    if (c.work_after != nullptr && std::string(c.work_after) == "-")
      EXPECT_EQ(host.files.count("TMP"), 0u) << c.what;
    else if (c.work_after != nullptr)
      EXPECT_EQ(host.files["TMP"], c.work_after) << c.what;
    for (const std::string& call : host.calls)
      EXPECT_NE(call.rfind("delete", 0), 0u) << c.what << ": deleted a file";
  }
}

TEST_F(StripFixture, WorkFileThatIsTheCommandFileIsNeverOpenedForWriting) {
  host.files["CMD"] = "text\r\n";
  host.links["LINK"] = "CMD";
  EXPECT_EQ(run_in_memory(host, {"CMD", "LINK", "-ato"}), 1);
  EXPECT_EQ(host.console, "file used twice .. LINK");
  EXPECT_EQ(host.files["CMD"], "text\r\n");
  for (const std::string& call : host.calls)
    EXPECT_NE(call.rfind("write", 0), 0u) << call;
}

}  // namespace
