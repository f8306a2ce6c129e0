#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "cmd2scr/runs.h"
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
  // clang-format off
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
  // clang-format on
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

struct RewriteCase {
  std::string before;  // the command file
  std::string after;   // the command file after the run
};

void expect_rewrites(StripFixture& fixture, const RewriteCase* cases,
                     size_t count) {
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(fixture.run(cases[i].before), 0);
    EXPECT_EQ(fixture.host.files["CMD"], cases[i].after)
        << "case " << i << ": " << ::testing::PrintToString(cases[i].before);
    EXPECT_EQ(fixture.host.files.count("TMP"), 0u);
  }
}

// A CR that no LF follows ends a line too, and is kept with it; each line
// so cut is judged by itself.
TEST_F(StripFixture, LoneCrEndsALine) {
  const std::string x(130, 'x');
  // clang-format off
  const RewriteCase cases[] = {
      {"SIG TARO\rFORUM READ\r#MAIL SEND -x (A)\rEXIT\r",
       "SIG TARO\rFORUM READ\rEXIT\r"},
      // The CR is the line's end, not its last character.
      {"ab#\ra#b\r#\r##\r", "ab#\r#\r"},
      // A CR as the very last byte, or before a 0x1A, is a lone one.
      {"keep\rx#y\r", "keep\r"},
      {"x#y\r\x1A", ""},
      {"a\r#b", "a\r"},
      // CR CR LF: a line ended by the first CR, then an empty one.
      {"#a\r\r\nb\r\n", "\r\nb\r\n"},
      {"a#\r\r\n", "a#\r\r\n"},
      // Mixed with LF and CR LF ends; a lone LF still becomes CR LF.
      {"#a\rb\n", "b\r\n"},
      {"a\r#b\r\nc#\rd#e\n", "a\rc#\r"},
      {"a\rb\nc#d\re", "a\rb\r\ne"},
      // A zero byte ends the text of its own line only.
      {bytes("a\0#b\r#cd\r"), bytes("a\0#b\r")},
      {bytes("ab\0\r#c"), bytes("ab\0\r")},
      // Pieces are counted from each line's first byte: behind a lone CR,
      // the "#" lies in the first piece, after the zero byte that hides it.
      {x.substr(0, 100) + "\r" + bytes("\0") + x.substr(0, 30) + "#y\r\n",
       x.substr(0, 100) + "\r" + bytes("\0") + x.substr(0, 30) + "#y\r\n"},
      {x + "\r" + "#" + x + "\r" + x + "#\r", x + "\r" + x + "#\r"},
      // A file without a lone CR keeps today's result.
      {"a\rb#\r\n", "a\rb#\r\n"},
  };
  // clang-format on
  expect_rewrites(*this, cases, sizeof cases / sizeof cases[0]);
}

// The text ends at the first 0x1A. When anything but 0x1A bytes follows,
// all from that 0x1A on is kept as it is, behind the filtered text.
TEST_F(StripFixture, KeepsWhatFollowsAStrayCtrlZ) {
  // clang-format off
  const RewriteCase cases[] = {
      {"SIG TARO\r\n#DROP\r\nFORUM READ\r\n\x1AMAIL READ\r\nEXIT\r\n",
       "SIG TARO\r\nFORUM READ\r\n\x1AMAIL READ\r\nEXIT\r\n"},
      // Not judged, not converted.
      {"#a\r\n\x1A#b\nc\r", "\x1A#b\nc\r"},
      {"a\r\n\x1A\x1A\x1A" "b", "a\r\n\x1A\x1A\x1A" "b"},
      {"\x1Ax", "\x1Ax"},
      {bytes("k\r\n\x1A\0"), bytes("k\r\n\x1A\0")},
      // The last line before it, without a line end, is judged as usual.
      {"x\r\n#y\x1Az", "x\r\n\x1Az"},
      {"ab#\x1Az", "ab#\x1Az"},
      {"a#b\r\x1A" "c", "\x1A" "c"},
      // Only 0x1A bytes after the text: the usual end mark, dropped.
      {"a\r\n\x1A", "a\r\n"},
      {"a\r\n\x1A\x1A\x1A", "a\r\n"},
      {"#a\x1A", ""},
      {"\x1A", ""},
  };
  // clang-format on
  expect_rewrites(*this, cases, sizeof cases / sizeof cases[0]);
}

// The seams of the command stream's buffer, with a host that fills it in
// one read: the buffer first holds bytes [0, B), and once the first lines
// are taken, [prefix, prefix + B) and so on.
TEST_F(StripFixture, LineEndsAndCtrlZAtTheBufferSeams) {
  const int b = kStreamBufferSize;
  const std::string y(2 * b, 'y');
  const std::string prefix = "one #\r\n#two\r\n";
  const std::string first = y.substr(0, b - 6) + "\r\n";  // b - 4 bytes
  // clang-format off
  const std::string texts[] = {
      // A lone CR as the last byte of the first buffer, ending a marked
      // short line; and ending a kept one, a marked line after it.
      first + "x#m\rnext\r\n",
      first + "km#\r#next\r\n",
      // The CR of a CR LF as the last byte of the first buffer.
      first + "x#m\r\nnext\r\n",
      // CR-only lines across the seam.
      [&] {
        std::string t;
        while (t.size() < (size_t)b + 100)
          t += t.size() % 7 == 0 ? "#mark\r" : "ok\r";
        return t;
      }(),
      // Lines longer than the buffer: marked, its CR as the last byte of a
      // buffer, and an LF, a CR LF, a kept line or the end of the file
      // after it.
      prefix + "#" + y.substr(0, b - 2) + "\r\nkeep\r\n",
      prefix + "#" + y.substr(0, b - 2) + "\r\r\nkeep\r\n",
      prefix + "#" + y.substr(0, b - 2) + "\rkeep\r\n",
      prefix + "#" + y.substr(0, b - 2) + "\r",
      prefix + "#" + y.substr(0, 2 * b - 2) + "\r\nkeep\r\n",
      // Kept, with a lone CR at the seam and a marked line after it.
      prefix + y.substr(0, b - 1) + "\r#x\r\nkeep",
      // A lone CR inside a line longer than a buffer: the first part is
      // judged alone.
      prefix + y.substr(0, b + 100) + "\r#x" + y.substr(0, b) + "\r\nEXIT",
      prefix + "#" + y.substr(0, b + 100) + "\rkeep#\r" + y.substr(0, 50),
      // A 0x1A as the last byte of the first buffer, with text after it;
      // a run of them across the seam, with text after it or without.
      y.substr(0, b - 5) + "\r\n#a\x1A" + "MAIL\r\n",
      y.substr(0, b - 5) + "\r\n\x1A" + std::string(b, '\x1A') + "z",
      y.substr(0, b - 5) + "\r\n\x1A" + std::string(b, '\x1A'),
  };
  // clang-format on
  for (int chunk : {1 << 20, 4093}) {
    for (const std::string& text : texts) {
      MemoryHost fresh;
      host = fresh;
      host.read_chunk = chunk;
      EXPECT_EQ(run(text), 0);
      EXPECT_TRUE(host.files["CMD"] == model_strip_marked(text))
          << text.size() << " bytes from " << text.substr(0, 20) << ", chunk "
          << chunk;
      EXPECT_LE(host.most_open, 3);
    }
  }
}

// A line longer than the command stream's buffer is judged by reading it
// ahead through a second handle on the command file, and then copied.
TEST_F(StripFixture, LinesLongerThanTheBufferAreJudgedAhead) {
  const std::string big(kStreamBufferSize + 5000, 'y');
  const int split = kStreamBufferSize - 1;  // a CR LF across the seam
  std::string cr_at_seam = big.substr(0, split) + "\r";
  // clang-format off
  const LineCase cases[] = {
      {"#" + big, false},
      {big + "#z", false},
      {big + "#", true},
      {big.substr(0, 100) + bytes("\0#") + big, true},  // hidden by the zero
      {big, true},
      {cr_at_seam, true},
      {cr_at_seam + "#", true},
      {"#" + cr_at_seam + "a", false},
      // A 0x1A ends the line and the text, also for the reading ahead: the
      // "#" behind it is not the line's.
      {big + "\x1A#z", true},
  };
  // clang-format on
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
        EXPECT_EQ(host.files["CMD"].size() >= (size_t)kStreamBufferSize,
                  c.kept);
        EXPECT_LE(host.most_open, 3);
      }
    }
  }
}

// Lines at every offset from the start of the file, so that the last
// bytes before a "#", and the end of a run of plain lines, fall on each
// byte of a 32-byte step of the scan for lines that need a look.
TEST_F(StripFixture, EveryOffsetOfAPlainRun) {
  const std::string ends[] = {"\r\n", "\r", "\n", "\r\r\n"};
  for (const std::string& end : ends) {
    for (int offset = 0; offset < 70; ++offset) {
      std::string plain;
      for (int line = 0; line < 12; ++line)
        plain += std::string(1 + (line * 7 + offset) % 5, 'p') + end;
      // clang-format off
      const std::string texts[] = {
          std::string(offset, 'a') + end + plain,
          std::string(offset, 'a') + end + plain + "#z" + end + plain,
          std::string(offset, 'a') + "\r" + plain + "a#" + end + "y",
      };
      // clang-format on
      for (const std::string& text : texts) {
        EXPECT_EQ(run(text), 0);
        ASSERT_TRUE(host.files["CMD"] == model_strip_marked(text))
            << "offset " << offset << ": " << ::testing::PrintToString(text);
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

TEST_F(StripFixture, KeepsEveryByteOfKeptLines) {
  EXPECT_EQ(run(bytes("keep\0me\nlone\rCR\r\n\x80\xFF\r\n\x1A#x\r\n")), 0);
  EXPECT_EQ(host.files["CMD"],
            bytes("keep\0me\r\nlone\rCR\r\n\x80\xFF\r\n\x1A#x\r\n"));
  EXPECT_EQ(run(""), 0);
  EXPECT_EQ(host.files["CMD"], "");
}

TEST_F(StripFixture, OpensOnlyCommandAndWorkFiles) {
  host.files["HDR"] = "h";
  host.files["OUT"] = "o";
  EXPECT_EQ(run("a\r\n#b\r\n", {"CMD", "TMP", "HDR", "OUT", "-ato"}), 0);
  // Before anything is written, the command file and the work name are
  // probed for writing and the work name measured.
  const std::vector<std::string> expected = {
      "read CMD", "probe CMD", "probe TMP", "length TMP", "write TMP",
      "close CMD", "close TMP",
      // The work file is measured and opened again before the command
      // file is written over; the command file is cut behind the new text
      // and measured.
      "length TMP", "read TMP", "overwrite CMD", "cut CMD", "close CMD",
      "length CMD", "close TMP", "delete TMP"};
  EXPECT_EQ(host.calls, expected);
  EXPECT_EQ(host.files["HDR"], "h");
  EXPECT_EQ(host.files["OUT"], "o");
}

// The filtered text is written over the old bytes and the file cut behind
// it, unless it is longer than they are (lone line feeds gain a CR): then
// the file is cut when it is opened. Both give the filtered text.
TEST_F(StripFixture, WritesOverTheOldTextUnlessTheNewIsLonger) {
  const struct {
    const char* text;
    const char* open;  // the call that opens the command file for writing
  } cases[] = {
      {"a\r\n#b\r\n", "overwrite CMD"},
      {"a\r\nb\r\n", "overwrite CMD"},     // as long as before
      {"a\n#bc\n", "overwrite CMD"},       // shorter all the same
      {"a\nb\n", "write CMD"},             // longer
      {"a\nb", "write CMD"},               // no last line end
      {"a\r\n\x1A\x1A", "overwrite CMD"},  // 0x1A bytes dropped
      {"a\n\x1A\n#x\n", "write CMD"},      // kept after a 0x1A
      {"", "overwrite CMD"},
  };
  for (const auto& c : cases) {
    host.calls.clear();
    EXPECT_EQ(run(c.text), 0) << c.text;
    EXPECT_EQ(host.files["CMD"], model_strip_marked(c.text)) << c.text;
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), c.open), 1)
        << c.text;
  }
}

TEST_F(StripFixture, FailedDeleteGives255) {
  host.inject(kRefuseDelete, "TMP");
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
  // The marked line first, so that what is written over it shows.
  const std::string original = "#drop\r\nkeep\r\n";
  const char* filtered = "keep\r\n";
  const std::vector<std::string> usual = {"CMD", "TMP", "-ato"};
  // clang-format off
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
      // A failure before the command file is opened for writing leaves
      // it as it was: the work file the run made goes.
      {"work file write fails", kFailWrites, "TMP", usual,
       "file write error .. TMP", nullptr, "-"},
      {"work file close fails", kFailCloses, "TMP", usual,
       "file write error .. TMP", nullptr, "-"},
      {"command file read fails", kFailReads, "CMD", usual,
       "file read error .. CMD", nullptr, "-"},
      {"work file cannot be reopened", kRefuseReadOpen, "TMP", usual,
       "file not found .. TMP", nullptr, "-"},
      {"command file cannot be rewritten", kRefuseWriteOpen, "CMD", usual,
       "file write error .. CMD", nullptr, filtered},
      // The new text goes over the old bytes: what was not written over
      // is still there, and the work file holds the whole new text.
      {"command file write fails", kFailWrites, "CMD", usual,
       "file write error .. CMD", nullptr, filtered},
      {"command file close fails", kFailWriteCloses, "CMD", usual,
       "file write error .. CMD", filtered, filtered},
      // A close that fails after reading is a fault too, though the text
      // was read in full: the run stops and keeps every file.
      {"command file close after reading fails", kFailReadCloses, "CMD",
       usual, "file read error .. CMD", nullptr, "-"},
      // Once the rewrite has begun, every failure names the command file:
      // it may be cut, and the work file holds the whole text.
      {"work file close after the copy back fails", kFailReadCloses, "TMP",
       usual, "file write error .. CMD", filtered, filtered},
      {"work file read back fails", kFailReads, "TMP", usual,
       "file write error .. CMD", nullptr, filtered},
      {"command file cut fails", kFailCuts, "CMD", usual,
       "file write error .. CMD", "keep\r\n\nkeep\r\n", filtered},
      // Writes that the host took as done but did not keep: the work file
      // is found short before the command file is written, and a command
      // file whose writes went astray is not cut and keeps the work file
      // with the text.
      {"work file loses its writes", kLoseWrites, "TMP", usual,
       "file write error .. TMP", nullptr, "-"},
      {"command file keeps a stray byte", kKeepsExtraByte, "CMD", usual,
       "file write error .. CMD", "keep\r\n?\nkeep\r\n", filtered},
      {"command file loses its writes", kLoseWrites, "CMD", usual,
       "file write error .. CMD", nullptr, filtered},
      {"work file read back short", kReadsEndEarly, "TMP", usual,
       "file write error .. CMD", "keeop\r\nkeep\r\n", filtered},
      {"same name twice", kNoFault, "", {"CMD", "CMD", "-ato"},
       "file used twice .. CMD", nullptr, "-"},
      // A command file that cannot be written is found before the work
      // file is made.
      {"command file is read-only", kReadOnly, "CMD", usual,
       "file write error .. CMD", nullptr, "-"},
      {"work file is a directory", kDirectory, "TMP", usual,
       "file write error .. TMP", nullptr, "-"},
      {"work file in a missing folder", kNoFolder, "TMP", usual,
       "file write error .. TMP", nullptr, "-"},
  };
  // clang-format on
  for (const FailureCase& c : cases) {
    MemoryHost fresh;
    host = fresh;
    host.files["CMD"] = original;
    host.inject(c.fault, c.file);
    EXPECT_EQ(run_in_memory(host, c.arguments), 1) << c.what;
    if (host.files.count("CMD"))
      EXPECT_EQ(host.files["CMD"], c.command_after ? c.command_after : original)
          << c.what;
    else
      EXPECT_EQ(host.files.size(), 0u) << c.what << ": a file was created";
    EXPECT_EQ(host.console, c.console) << c.what;
    if (c.work_after != nullptr && std::string(c.work_after) == "-")
      EXPECT_EQ(host.files.count("TMP"), 0u) << c.what;
    else if (c.work_after != nullptr)
      EXPECT_EQ(host.files["TMP"], c.work_after) << c.what;
    // Only the work file of a first pass that failed is deleted.
    bool work_goes =
        c.work_after != nullptr && std::string(c.work_after) == "-";
    for (const std::string& call : host.calls) {
      if (call.rfind("delete", 0) == 0)
        EXPECT_TRUE(work_goes && call == "delete TMP")
            << c.what << ": " << call;
    }
  }
}

// A work file that holds text may be the only whole copy a cut rewrite
// left: it is kept, and nothing is written. An empty one is used, and
// the conversion still replaces one with text.
TEST_F(StripFixture, WorkFileWithTextIsKept) {
  struct {
    const char* what;
    std::string work;
    const char* link;  // the work name leads to this file, when set
    int status;
    const char* console;
  } cases[] = {
      {"work file with text", "keep\r\n", nullptr, 1, "file exists .. TMP"},
      {"one byte", "x", nullptr, 1, "file exists .. TMP"},
      {"a link to a file with text", "keep\r\n", "OTHER", 1,
       "file exists .. TMP"},
      {"empty work file", "", nullptr, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryHost fresh;
    host = fresh;
    host.files[c.link ? c.link : "TMP"] = c.work;
    if (c.link)
      host.links["TMP"] = c.link;
    EXPECT_EQ(run("keep\r\n#drop\r\n"), c.status);
    EXPECT_EQ(host.console, c.console);
    if (c.status == 0) {
      EXPECT_EQ(host.files["CMD"], "keep\r\n");
      EXPECT_EQ(host.files.count("TMP"), 0u);
      continue;
    }
    EXPECT_EQ(host.files["CMD"], "keep\r\n#drop\r\n");
    EXPECT_EQ(host.files[c.link ? c.link : "TMP"], c.work);
    for (const std::string& call : host.calls)
      EXPECT_NE(call.rfind("write", 0), 0u) << call;
  }
  MemoryHost fresh;
  host = fresh;
  host.files["TMP"] = "old";
  host.files["HDR"] = "";
  EXPECT_EQ(run("FORUM\r\n", {"CMD", "TMP", "HDR", "OUT"}), 0);
  EXPECT_EQ(host.files.count("TMP"), 0u);
}

// One command line gets one answer: with two slips in it, the check that
// comes first in the run's order names its file, and nothing is written.
TEST_F(StripFixture, ChecksComeInTheirOrder) {
  struct Fault {
    HostFault fault;
    const char* file;
  };
  struct {
    const char* what;
    std::vector<Fault> faults;
    std::vector<std::string> arguments;
    const char* console;
  } cases[] = {
      {"missing command file before no work name",
       {{kMissing, "CMD"}},
       {"CMD", "-ato"},
       "file not found .. CMD"},
      {"command file a device before no work name",
       {{kDevice, "CMD"}},
       {"CMD", "-ato"},
       "file write error .. CMD"},
      {"no work name before a read-only command file",
       {{kReadOnly, "CMD"}},
       {"CMD", "-ato"},
       "file write error .. "},
      {"work name the command file before it is read-only",
       {{kReadOnly, "CMD"}},
       {"CMD", "./CMD", "-ato"},
       "file used twice .. ./CMD"},
      {"read-only command file before a work directory",
       {{kReadOnly, "CMD"}, {kDirectory, "TMP"}},
       {"CMD", "TMP", "-ato"},
       "file write error .. CMD"},
      {"read-only command file before a work file with text",
       {{kReadOnly, "CMD"}},
       {"CMD", "OLD", "-ato"},
       "file write error .. CMD"},
      {"work name in a missing folder",
       {{kNoFolder, "TMP"}},
       {"CMD", "TMP", "-ato"},
       "file write error .. TMP"},
      {"work name a device",
       {{kDevice, "TMP"}},
       {"CMD", "TMP", "-ato"},
       "file write error .. TMP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryHost fresh;
    host = fresh;
    host.files["CMD"] = "keep\r\n#drop\r\n";
    host.files["OLD"] = "old text";
    host.links["./CMD"] = "CMD";
    for (const Fault& f : c.faults)
      host.inject(f.fault, f.file);
    const std::map<std::string, std::string> before = host.files;
    EXPECT_EQ(run_in_memory(host, c.arguments), 1);
    EXPECT_EQ(host.console, c.console);
    EXPECT_TRUE(host.files == before) << "a file was written";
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
