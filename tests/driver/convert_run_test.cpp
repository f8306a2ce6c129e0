#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_host.h"
#include "run_in_memory.h"
#include "test_bytes.h"

namespace {

const char kHeader[] = "' header\r\ninit\r\n";
const std::vector<std::string> kUsual = {"CMD", "TMP", "HDR", "OUT"};

// Converts CMD with the header HDR into OUT, through TMP.
struct ConvertFixture : ::testing::Test {
  MemoryHost host;
  int convert(const std::string& commands, const std::string& header = kHeader,
              const std::vector<std::string>& arguments = kUsual) {
    host.files["CMD"] = commands;
    host.files["HDR"] = header;
    return run_in_memory(host, arguments);
  }
};

TEST_F(ConvertFixture, OneCommandLineEndToEnd) {
  EXPECT_EQ(convert("MAIL SEND (ALICE BOB)\r\n"), 0);
  EXPECT_EQ(host.files["OUT"],
            std::string(kHeader) +
                "A[1] = \"SEND\"\r\nB[0] = \"ALICE\"\r\nB[1] = \"BOB\"\r\n"
                "gosub MAILSL\r\n\r\nreturn\r\n");
  EXPECT_EQ(host.console, "");
  EXPECT_EQ(host.files.count("TMP"), 0u);
  const std::vector<std::string> expected = {
      "read CMD", "write TMP", "close CMD", "close TMP", "read HDR",
      "write OUT", "read TMP", "close TMP", "close HDR", "close OUT",
      "delete TMP"};
  EXPECT_EQ(host.calls, expected);
  EXPECT_LE(host.most_open, 3);
}

struct ScriptCase {
  const char* what;
  std::string commands;
  std::string header;
  std::string script;
};

TEST_F(ConvertFixture, ScriptFileContents) {
  const std::string long_line = "X" + std::string(130, 'y');
  const ScriptCase cases[] = {
      {"empty command file", "", kHeader, std::string(kHeader) + "return\r\n"},
      {"only ignored lines", "; note\r\n  'x\r\nX;Y\r\n", kHeader,
       std::string(kHeader) + "return\r\n"},
      {"stops at the end command", "FORUM X\r\nQUIT\r\nMAIL Y\r\n", "",
       "A[1] = \"X\"\r\ngosub FORUM\r\n\r\nOWARI = \"QUIT\"\r\nreturn\r\n"},
      {"end command on a last line without line end", "SIG me\nEXIT", "",
       "SG = \"me\"\r\nOWARI = \"OFF\"\r\nreturn\r\n"},
      {"header without a final line end", "FORUM\r\n", "top",
       "topgosub FORUM\r\n\r\nreturn\r\n"},
      {"header text after Ctrl-Z", "", "kept\r\n\x1Agone\r\n",
       "kept\r\nreturn\r\n"},
      {"header with a lone LF and a CR", "", "a\nb\rc\r\n",
       "a\r\nb\rc\r\nreturn\r\n"},
      {"header bytes behind a zero byte", "", bytes("a\0b\r\n"),
       bytes("a\0b\r\nreturn\r\n")},
      {"a long line arrives in pieces", long_line + "\r\n", "",
       "gosub " + long_line.substr(0, 127) + "\r\n\r\n"
       "gosub " + long_line.substr(127) + "\r\n\r\nreturn\r\n"},
  };
  for (const ScriptCase& c : cases) {
    MemoryHost fresh;
    host = fresh;
    EXPECT_EQ(convert(c.commands, c.header), 0) << c.what;
    EXPECT_EQ(host.files["OUT"], c.script) << c.what;
    EXPECT_EQ(host.files.count("TMP"), 0u) << c.what;
  }
}

TEST_F(ConvertFixture, WorkFileNamingAnExistingFileIsReplacedThenDeleted) {
  host.files["TMP"] = "old";
  EXPECT_EQ(convert("FORUM\r\n"), 0);
  EXPECT_EQ(host.files.count("TMP"), 0u);
}

TEST_F(ConvertFixture, ScriptFileMayBeTheCommandFile) {
  EXPECT_EQ(convert("FORUM\r\n", "", {"CMD", "TMP", "HDR", "CMD"}), 0);
  EXPECT_EQ(host.files["CMD"], "gosub FORUM\r\n\r\nreturn\r\n");
}

TEST_F(ConvertFixture, FailedDeleteGives255) {
  host.refuse_delete.insert("TMP");
  EXPECT_EQ(convert("FORUM\r\n"), 255);
  EXPECT_EQ(host.console, "");
  EXPECT_EQ(host.files["OUT"], std::string(kHeader) + "gosub FORUM\r\n\r\nreturn\r\n");
}

struct FailureCase {
  const char* what;
  HostFault fault;
  const char* file;
  std::vector<std::string> arguments;
  const char* console;
  bool work_kept;  // the work file holds the complete body afterwards
  bool script_kept;  // an existing script file keeps its old text
};

TEST_F(ConvertFixture, FailuresStopWithAMessage) {
  const char* body = "gosub FORUM\r\n\r\nreturn\r\n";
  const FailureCase cases[] = {
      {"no arguments", kNoFault, "", {}, "file not found .. ", false, true},
      {"command file missing", kMissing, "CMD", kUsual, "file not found .. CMD",
       false, true},
      {"only a command file", kNoFault, "", {"CMD"}, "file write error .. ",
       false, true},
      {"work file cannot be created", kRefuseWriteOpen, "TMP", kUsual,
       "file write error .. TMP", false, true},
      // A device would swallow the body and leave a script without it.
      {"work file is a device", kDevice, "TMP", kUsual,
       "file write error .. TMP", false, true},
      {"work file write fails", kFailWrites, "TMP", kUsual,
       "file write error .. TMP", false, true},
      {"work file close fails", kFailCloses, "TMP", kUsual,
       "file write error .. TMP", true, true},
      {"command file read fails", kFailReads, "CMD", kUsual,
       "file read error .. CMD", false, true},
      {"command file close fails", kFailReadCloses, "CMD", kUsual,
       "file read error .. CMD", true, true},
      {"header file missing", kMissing, "HDR", kUsual, "file not found .. HDR",
       true, true},
      {"header missing though the script names it", kMissing, "HDR",
       {"CMD", "TMP", "HDR", "HDR"}, "file not found .. HDR", true, true},
      // A header read would fail too: the message shows it was not read.
      {"script file cannot be created", kRefuseWriteOpen, "OUT", kUsual,
       "file write error .. OUT", true, true},
      {"script file write fails", kFailWrites, "OUT", kUsual,
       "file write error .. OUT", true, false},
      {"script file close fails", kFailCloses, "OUT", kUsual,
       "file write error .. OUT", true, false},
      {"header file read fails", kFailReads, "HDR", kUsual,
       "file read error .. HDR", true, false},
      {"header file close fails", kFailReadCloses, "HDR", kUsual,
       "file read error .. HDR", true, false},
      {"work file close after the read-back fails", kFailReadCloses, "TMP",
       kUsual, "file read error .. TMP", true, false},
      {"work file cannot be reopened", kRefuseReadOpen, "TMP", kUsual,
       "file not found .. TMP", true, false},
      {"work file read-back fails", kFailReads, "TMP", kUsual,
       "file read error .. TMP", true, false},
      {"work file is the command file", kNoFault, "", {"CMD", "CMD", "HDR", "OUT"},
       "file used twice .. CMD", false, true},
      {"work file is the header file", kNoFault, "", {"CMD", "HDR", "HDR", "OUT"},
       "file used twice .. HDR", false, true},
      {"work file names a header that does not exist yet", kMissing, "HDR",
       {"CMD", "HDR", "HDR", "OUT"}, "file used twice .. HDR", false, true},
      {"script file is the header file", kNoFault, "", {"CMD", "TMP", "HDR", "HDR"},
       "file used twice .. HDR", true, true},
      {"script file is the work file", kNoFault, "", {"CMD", "TMP", "HDR", "TMP"},
       "file used twice .. TMP", true, true},
      {"script file links to the header", kNoFault, "",
       {"CMD", "TMP", "HDR", "LINK"}, "file used twice .. LINK", true, true},
      // An empty argument fills no slot: OUT becomes the header, and the
      // script file has no name.
      {"empty argument", kNoFault, "", {"CMD", "TMP", "", "OUT"},
       "file write error .. ", true, true},
  };
  for (const FailureCase& c : cases) {
    MemoryHost fresh;
    host = fresh;
    host.files["CMD"] = "FORUM\r\n";
    host.files["HDR"] = kHeader;
    host.files["OUT"] = "old script";
    host.links["LINK"] = "HDR";
    std::string file = c.file;
    host.inject(c.fault, file);
    if (c.fault == kRefuseWriteOpen && file == "OUT")
      host.fail_reads.insert("HDR");
    EXPECT_EQ(run_in_memory(host, c.arguments), 1) << c.what;
    EXPECT_EQ(host.console, c.console) << c.what;
    if (c.work_kept)
      EXPECT_EQ(host.files["TMP"], body) << c.what;
    if (c.script_kept)
      EXPECT_EQ(host.files["OUT"], "old script") << c.what;
    EXPECT_EQ(host.files.count("CMD"), c.fault == kMissing && file == "CMD" ? 0u : 1u)
        << c.what;
    for (const std::string& call : host.calls)
      EXPECT_NE(call.rfind("delete", 0), 0u) << c.what << ": deleted a file";
  }
}

TEST_F(ConvertFixture, FullDiskStopsTheBodyEarly) {
  std::string many;
  for (int i = 0; i < 20000; ++i)
    many += "FORUM X\r\n";
  host.fail_writes.insert("TMP");
  EXPECT_EQ(convert(many), 1);
  EXPECT_EQ(host.console, "file write error .. TMP");
}

}  // namespace
