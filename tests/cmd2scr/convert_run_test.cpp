#include <gtest/gtest.h>

#include <map>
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
  // The script name is tried before the work file is made; each written
  // file is measured once closed.
  const std::vector<std::string> expected = {
      "read CMD", "read HDR", "probe OUT", "write TMP", "close CMD",
      "close TMP", "length TMP", "write OUT", "read TMP", "close TMP",
      "close HDR", "close OUT", "length OUT", "delete TMP"};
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
      // Blank and filler-only lines after commands leave nothing of the
      // command before them.
      {"blank lines after commands",
       "FORUM ONE\r\n\r\nMAIL TWO\r\n   \r\n\t\r\nEXIT\r\n", "",
       "A[1] = \"ONE\"\r\ngosub FORUM\r\n\r\n"
       "A[1] = \"TWO\"\r\ngosub MAIL\r\n\r\nOWARI = \"OFF\"\r\nreturn\r\n"},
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

// The script would replace the command file: refused by any spelling,
// before anything is written. A device in both slots is read and then
// written, which loses nothing.
TEST_F(ConvertFixture, ScriptFileMayNotBeTheCommandFile) {
  for (const char* script : {"CMD", "./CMD", "LINK"}) {
    SCOPED_TRACE(script);
    MemoryHost fresh;
    host = fresh;
    host.links["./CMD"] = "CMD";
    host.links["LINK"] = "CMD";
    EXPECT_EQ(convert("FORUM\r\n", "", {"CMD", "TMP", "HDR", script}), 1);
    EXPECT_EQ(host.console, std::string("file used twice .. ") + script);
    EXPECT_EQ(host.files["CMD"], "FORUM\r\n");
    EXPECT_EQ(host.files.count("TMP"), 0u);
  }
  MemoryHost fresh;
  host = fresh;
  host.inject(kDevice, "CON");
  host.files["CON"] = "";
  EXPECT_EQ(convert("", "", {"CON", "TMP", "HDR", "CON"}), 0);
  EXPECT_EQ(host.console, "");
}

TEST_F(ConvertFixture, FailedDeleteGives255) {
  host.refuse_delete.insert("TMP");
  EXPECT_EQ(convert("FORUM\r\n"), 255);
  EXPECT_EQ(host.console, "");
  EXPECT_EQ(host.files["OUT"], std::string(kHeader) + "gosub FORUM\r\n\r\nreturn\r\n");
}

// What a failed run has left of the files.
enum Left {
  kUntouched,  // every file as it was: nothing created, cut or written
  kBody,       // the work file holds the complete body
  kSomething,  // the failure came while writing
};

struct FailureCase {
  const char* what;
  HostFault fault;
  const char* file;
  std::vector<std::string> arguments;
  const char* console;
  Left left;
  bool script_kept;  // an existing script file keeps its old text
};

TEST_F(ConvertFixture, FailuresStopWithAMessage) {
  const char* body = "gosub FORUM\r\n\r\nreturn\r\n";
  const FailureCase cases[] = {
      // No argument at all: the usage (this host names no manual), and the
      // status 1 of old.
      {"no arguments", kNoFault, "", {},
       "usage: cmd2scr command-file work-file header-file script-file\n"
       "       cmd2scr command-file work-file -ATO\n",
       kUntouched, true},
      {"command file missing", kMissing, "CMD", kUsual, "file not found .. CMD",
       kUntouched, true},
      {"only a command file", kNoFault, "", {"CMD"}, "file write error .. ",
       kUntouched, true},
      {"no header file name", kNoFault, "", {"CMD", "TMP"},
       "file not found .. ", kUntouched, true},
      {"work file cannot be created", kRefuseWriteOpen, "TMP", kUsual,
       "file write error .. TMP", kUntouched, true},
      // A device or a FIFO would swallow the body and leave a script without
      // it; a FIFO that nobody reads would stall the open.
      {"work file is a device", kDevice, "TMP", kUsual,
       "file write error .. TMP", kUntouched, true},
      {"work file is a FIFO", kFifo, "TMP", kUsual, "file write error .. TMP",
       kUntouched, true},
      {"work file write fails", kFailWrites, "TMP", kUsual,
       "file write error .. TMP", kSomething, true},
      {"work file close fails", kFailCloses, "TMP", kUsual,
       "file write error .. TMP", kBody, true},
      {"command file read fails", kFailReads, "CMD", kUsual,
       "file read error .. CMD", kSomething, true},
      {"command file close fails", kFailReadCloses, "CMD", kUsual,
       "file read error .. CMD", kBody, true},
      {"header file missing", kMissing, "HDR", kUsual, "file not found .. HDR",
       kUntouched, true},
      {"header missing though the script names it", kMissing, "HDR",
       {"CMD", "TMP", "HDR", "HDR"}, "file not found .. HDR", kUntouched, true},
      // The missing header shows before the work file is tried.
      {"header missing and the work file cannot be created", kMissing, "HDR",
       {"CMD", "RO", "HDR", "OUT"}, "file not found .. HDR", kUntouched, true},
      // The work name left out: the header would be the work file.
      {"work name left out", kNoFault, "", {"CMD", "HDR", "NEW"},
       "file not found .. NEW", kUntouched, true},
      {"work name left out, the script exists", kNoFault, "",
       {"CMD", "HDR", "OUT"}, "file write error .. ", kUntouched, true},
      {"work and header names swapped", kNoFault, "",
       {"CMD", "HDR", "TMP", "OUT"}, "file not found .. TMP", kUntouched, true},
      // A script name that cannot be written is refused before anything is
      // written; one that fails only when it is made (a full disk, say)
      // leaves the body in the work file.
      {"script file is a directory", kDirectory, "OUT", kUsual,
       "file write error .. OUT", kUntouched, false},
      {"script file in a folder that does not exist", kNoFolder, "OUT",
       kUsual, "file write error .. OUT", kUntouched, false},
      {"script file is read-only", kReadOnly, "OUT", kUsual,
       "file write error .. OUT", kUntouched, true},
      {"script file cannot be created", kRefuseWriteOpen, "OUT", kUsual,
       "file write error .. OUT", kBody, true},
      // Writes that the host took as done but did not keep: the work file
      // is found short before the script is cut, the script once closed.
      {"work file loses its writes", kLoseWrites, "TMP", kUsual,
       "file write error .. TMP", kSomething, true},
      // A host that keeps more than it was given: the script is longer
      // than what was written. (The script has a second name, a link, so
      // it is written by copying.)
      {"script file keeps a stray byte", kKeepsExtraByte, "OUT",
       {"CMD", "TMP", "HDR", "SECOND"}, "file write error .. SECOND",
       kBody, false},
      {"script file loses its writes", kLoseWrites, "OUT", kUsual,
       "file write error .. OUT", kBody, false},
      {"work file read back short", kReadsEndEarly, "TMP", kUsual,
       "file write error .. TMP", kBody, false},
      {"script file write fails", kFailWrites, "OUT", kUsual,
       "file write error .. OUT", kBody, false},
      {"script file close fails", kFailCloses, "OUT", kUsual,
       "file write error .. OUT", kBody, false},
      {"header file read fails", kFailReads, "HDR", kUsual,
       "file read error .. HDR", kBody, false},
      {"header file close fails", kFailReadCloses, "HDR", kUsual,
       "file read error .. HDR", kBody, false},
      {"work file close after the read-back fails", kFailReadCloses, "TMP",
       kUsual, "file read error .. TMP", kBody, false},
      {"work file cannot be reopened", kRefuseReadOpen, "TMP", kUsual,
       "file not found .. TMP", kBody, false},
      {"work file read-back fails", kFailReads, "TMP", kUsual,
       "file read error .. TMP", kBody, false},
      {"work file is the command file", kNoFault, "", {"CMD", "CMD", "HDR", "OUT"},
       "file used twice .. CMD", kUntouched, true},
      {"work file is the header file", kNoFault, "", {"CMD", "HDR", "HDR", "OUT"},
       "file used twice .. HDR", kUntouched, true},
      {"work file names a header that does not exist yet", kMissing, "HDR",
       {"CMD", "HDR", "HDR", "OUT"}, "file used twice .. HDR", kUntouched, true},
      // Two spellings of one name are one file, whether or not it exists.
      {"header is the work file spelled another way", kNoFault, "",
       {"CMD", "TMP", "./TMP", "OUT"}, "file used twice .. TMP", kUntouched,
       true},
      {"script file is the header file", kNoFault, "", {"CMD", "TMP", "HDR", "HDR"},
       "file used twice .. HDR", kUntouched, true},
      {"script file is the work file", kNoFault, "", {"CMD", "TMP", "HDR", "TMP"},
       "file used twice .. TMP", kUntouched, true},
      {"script file is the work file spelled another way", kNoFault, "",
       {"CMD", "TMP", "HDR", "./TMP"}, "file used twice .. ./TMP", kUntouched,
       true},
      {"script file links to the header", kNoFault, "",
       {"CMD", "TMP", "HDR", "LINK"}, "file used twice .. LINK", kUntouched,
       true},
      // An empty argument fills none of the first three slots: OUT becomes
      // the header, and the script file has no name.
      {"empty argument", kNoFault, "", {"CMD", "TMP", "", "OUT"},
       "file write error .. ", kUntouched, true},
      // Behind the third name it replaces the script file's name.
      {"empty argument last", kNoFault, "", {"CMD", "TMP", "HDR", "OUT", ""},
       "file write error .. ", kUntouched, true},
  };
  for (const FailureCase& c : cases) {
    MemoryHost fresh;
    host = fresh;
    host.files["CMD"] = "FORUM\r\n";
    host.files["HDR"] = kHeader;
    host.files["OUT"] = "old script";
    host.links["LINK"] = "HDR";
    host.links["./TMP"] = "TMP";
    host.links["SECOND"] = "OUT";
    host.refuse_write_open.insert("RO");
    std::string file = c.file;
    host.inject(c.fault, file);
    if (c.fault == kRefuseWriteOpen && file == "OUT")
      host.fail_reads.insert("HDR");
    const std::map<std::string, std::string> before = host.files;
    EXPECT_EQ(run_in_memory(host, c.arguments), 1) << c.what;
    EXPECT_EQ(host.console, c.console) << c.what;
    if (c.left == kUntouched)
      EXPECT_TRUE(host.files == before) << c.what << ": a file was written";
    if (c.left == kBody)
      EXPECT_EQ(host.files["TMP"], body) << c.what;
    if (c.script_kept)
      EXPECT_EQ(host.files["OUT"], "old script") << c.what;
    EXPECT_EQ(host.files.count("CMD"), c.fault == kMissing && file == "CMD" ? 0u : 1u)
        << c.what;
    if (!(c.fault == kMissing && file == "HDR"))
      EXPECT_EQ(host.files["HDR"], kHeader) << c.what;
    EXPECT_LE(host.most_open, 3) << c.what;
    for (const std::string& call : host.calls)
      EXPECT_NE(call.rfind("delete", 0), 0u) << c.what << ": deleted a file";
  }
}

// A script name that cannot be written stops the run before the work file
// is made or any file is opened for writing.
TEST_F(ConvertFixture, UnwritableScriptNameIsRefusedFirst) {
  for (HostFault fault : {kDirectory, kNoFolder, kReadOnly}) {
    MemoryHost fresh;
    host = fresh;
    host.inject(fault, "OUT");
    EXPECT_EQ(convert("FORUM\r\n"), 1);
    EXPECT_EQ(host.console, "file write error .. OUT");
    const std::vector<std::string> expected = {
        "read CMD", "read HDR", "probe OUT", "close CMD", "close HDR"};
    EXPECT_EQ(host.calls, expected);
  }
}

// A device is written as it is and is not measured.
TEST_F(ConvertFixture, ScriptFileMayBeADevice) {
  host.inject(kDevice, "OUT");
  EXPECT_EQ(convert("FORUM\r\n"), 0);
  EXPECT_EQ(host.console, "");
  for (const std::string& call : host.calls)
    EXPECT_NE(call, "length OUT");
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
