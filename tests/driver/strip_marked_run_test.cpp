#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "driver/runs.h"
#include "mark_model.h"
#include "memory_host.h"
#include "run_in_memory.h"
#include "test_bytes.h"

namespace {

// Runs "-ATO" on a command file CMD with work file TMP.
struct StripFixture : ::testing::Test {
  MemoryHost host;
  int run(const std::string& command_text,
          const std::vector<std::string>& arguments = {"CMD", "TMP", "-ato"}) {
    host.files["CMD"] = command_text;
    return run_in_memory(host, arguments);
  }
};

struct LineCase {
  std::string text;  // the line's text, without its line end
  bool kept;
};

// Each line is judged whole, however many pieces it arrives in: it goes
// when a "#" stands anywhere but as its last character.
TEST_F(StripFixture, JudgesEachWholeLine) {
  const std::string x(300, 'x');
  const LineCase cases[] = {
      {"#", true}, {"a#", true}, {"#a", false}, {"ab#", true},
      {"a#b", false}, {"  #", true}, {"  # note", false},
      {"MAIL (A B) #", true}, {"FORUM X # note", false}, {"", true},
      {"x", true}, {"##", false}, {"a\rb#", true},
      // Longer than one piece: marked in the first or a later piece, the
      // line goes whole and leaves no tail behind.
      {"#" + x.substr(0, 130), false},
      {x.substr(0, 124) + "#" + x.substr(0, 5), false},
      {x.substr(0, 126) + "#" + x.substr(0, 5), false},
      {"FORUM READ FPC " + x.substr(0, 120) + " # SABURO2)", false},
      {x.substr(0, 200) + "#" + x.substr(0, 3), false},
      {x.substr(0, 126) + "#", true},
      {x.substr(0, 127) + "#", true},
      {x + "#", true},
      // Only a piece's text before its first zero byte counts.
      {bytes("ab\0#cd"), true},
      {bytes("#a\0cd"), false},
      {bytes("a#\0cd"), true},
      {bytes("ab\0#") + x.substr(0, 123) + "cd", true},
      {bytes("ab\0#") + x.substr(0, 123) + "c#d", false},
      {x.substr(0, 125) + bytes("#\0") + "yz", false},
  };
  for (const LineCase& c : cases) {
    for (const char* end : {"\r\n", "\n"}) {
      EXPECT_EQ(run("FIRST\r\n" + c.text + end + "EXIT\r\n"), 0);
      EXPECT_EQ(host.files["CMD"],
                "FIRST\r\n" + (c.kept ? c.text + "\r\n" : "") + "EXIT\r\n")
          << c.text << " ending in " << (end[0] == '\r' ? "CR LF" : "LF");
    }
    // A last line without a line end is judged as though it had one.
    EXPECT_EQ(run("FIRST\r\n" + c.text), 0);
    EXPECT_EQ(host.files["CMD"], "FIRST\r\n" + (c.kept ? c.text : ""))
        << c.text << " at the end";
  }
}

TEST_F(StripFixture, RewritesWithoutMarkedLines) {
  const std::string text =
      "FORUM X\r\n#a\r\na#\r\nFORUM X # note\nMAIL (A B) #\n\r\nlast a#b";
  EXPECT_EQ(run(text), 0);
  EXPECT_EQ(host.files["CMD"], "FORUM X\r\na#\r\nMAIL (A B) #\r\n\r\n");
  EXPECT_EQ(host.files.count("TMP"), 0u);
  EXPECT_EQ(host.console, "");
}

// A line longer than the command stream's buffer is judged by reading it
// ahead through a second handle on the command file, and then copied.
TEST_F(StripFixture, LinesLongerThanTheBufferAreJudgedAhead) {
  const std::string big(kStreamBufferSize + 5000, 'y');
  const int split = kStreamBufferSize - 1;  // a CR LF across the seam
  std::string cr_at_seam = big.substr(0, split) + "\r";
  const LineCase cases[] = {
      {"#" + big, false},
      {big + "#z", false},
      {big + "#", true},
      {big.substr(0, 100) + bytes("\0#") + big, true},  // hidden by the zero
      {big, true},
      {cr_at_seam, true},
      {cr_at_seam + "#", true},
      {"#" + cr_at_seam + "a", false},
  };
  for (int chunk : {1 << 20, 4093}) {
    for (const LineCase& c : cases) {
      for (const char* end : {"\r\n", "\n", ""}) {
        std::string text = "one #\r\n#two\r\n" + c.text + end + "EXIT\n";
        if (end[0] == 0)
          text = "one #\r\n#two\r\n" + c.text;
        MemoryHost fresh;
        host = fresh;
        host.read_chunk = chunk;
        EXPECT_EQ(run(text), 0);
        EXPECT_TRUE(host.files["CMD"] == model_strip_marked(text))
            << c.text.size() << " bytes, chunk " << chunk;
        EXPECT_EQ(host.files["CMD"].size() >= (size_t)kStreamBufferSize, c.kept);
        EXPECT_LE(host.most_open, 3);
      }
    }
  }
}

// Random command files of every awkward byte, and host reads of every size,
// against a plain second computation.
TEST_F(StripFixture, MatchesTheWholeLineRuleOnRandomText) {
  std::mt19937 random(12);
  const char alphabet[] = {'a', '#', '\r', '\n', '\0', '\x1A', 'b', '\n'};
  for (int round = 0; round < 400; ++round) {
    std::string text;
    size_t size = round % 50 == 0 ? kStreamBufferSize + 3000 : random() % 700;
    int spread = round % 3 == 0 ? 8 : 6;  // a few with 0x1A and zero bytes
    while (text.size() < size) {
      char byte = alphabet[random() % spread];
      int run = random() % 4 == 0 ? (int)(random() % 200) : 1;
      if (byte == '\x1A' && random() % 8 != 0)
        byte = 'c';
      text.append(byte == '\n' ? 1 : run, byte);
    }
    MemoryHost fresh;
    host = fresh;
    host.read_chunk = 1 + random() % 300;
    EXPECT_EQ(run(text), 0);
    ASSERT_TRUE(host.files["CMD"] == model_strip_marked(text))
        << "round " << round;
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
      // The work file is measured and opened again before the command
      // file is cut; the command file is measured once rewritten.
      "length TMP", "read TMP", "write CMD", "close CMD", "length CMD",
      "close TMP", "delete TMP"};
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
      // The command file is rewritten in place: a device or pipe could not
      // give its text back, and nothing is written.
      {"command file is a device", kDevice, "CMD", usual,
       "file write error .. CMD", nullptr, "-"},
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
      // Writes that the host took as done but did not keep: the work file
      // is found short before the command file is cut, and a short
      // command file keeps the work file with the text.
      {"work file loses its writes", kLoseWrites, "TMP", usual,
       "file write error .. TMP", nullptr, ""},
      {"command file loses its writes", kLoseWrites, "CMD", usual,
       "file write error .. CMD", "", filtered},
      {"work file read back short", kReadsEndEarly, "TMP", usual,
       "file write error .. TMP", "kee", filtered},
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
