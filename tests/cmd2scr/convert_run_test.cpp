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

// Converts CMD with the header HDR into OUT, through TMP. The host renames
// the finished work file onto the script unless `renames` is cleared, when
// it is copied as on a host that cannot rename.
struct ConvertFixture : ::testing::Test {
  MemoryHost host;
  int convert(const std::string& commands, const std::string& header = kHeader,
              const std::vector<std::string>& arguments = kUsual) {
    host.files["CMD"] = commands;
    host.files["HDR"] = header;
    return run_in_memory(host, arguments);
  }
  // Starts over with a fresh host that renames or not.
  void reset(bool renames) {
    MemoryHost fresh;
    host = fresh;
    host.renames = renames;
  }
};

const bool kBothPaths[] = {true, false};

const char* path_name(bool renames) {
  return renames ? "rename path" : "copy path";
}

TEST_F(ConvertFixture, OneCommandLineEndToEnd) {
  // The script name is tried before the work file is made; the header's
  // text goes into the work file first, then the body; each written file
  // is measured once closed. The work file then takes the script's place,
  // or, where the host does not rename it, is copied into the script,
  // which is opened for writing only once the work file is open again.
  const std::vector<std::string> before_rename = {
      "read CMD",  "read HDR",  "probe OUT",  "write TMP",     "close HDR",
      "close CMD", "close TMP", "length TMP", "rename TMP OUT"};
  const std::vector<std::string> copy = {"read TMP",   "write OUT",
                                         "close TMP",  "close OUT",
                                         "length OUT", "delete TMP"};
  for (bool renames : kBothPaths) {
    SCOPED_TRACE(path_name(renames));
    reset(renames);
    host.files["OUT"] = "old script";
    EXPECT_EQ(convert("MAIL SEND (ALICE BOB)\r\n"), 0);
    EXPECT_EQ(host.files["OUT"],
              std::string(kHeader) +
                  "A[1] = \"SEND\"\r\nB[0] = \"ALICE\"\r\nB[1] = \"BOB\"\r\n"
                  "gosub MAILSL\r\n\r\nreturn\r\n");
    EXPECT_EQ(host.console, "");
    EXPECT_EQ(host.files.count("TMP"), 0u);
    std::vector<std::string> expected = before_rename;
    if (!renames)
      expected.insert(expected.end(), copy.begin(), copy.end());
    EXPECT_EQ(host.calls, expected);
    EXPECT_LE(host.most_open, 3);
  }
}

// A rename that the host refuses (another file system, a file held open
// elsewhere) is followed by the copy without a word; so is a script name
// that is a device or a link.
TEST_F(ConvertFixture, RefusedRenameFallsBackToTheCopy) {
  const char* script = "' header\r\ninit\r\ngosub FORUM\r\n\r\nreturn\r\n";
  for (const char* refused : {"TMP", "OUT"}) {
    reset(true);
    host.inject(kFailRenames, refused);
    EXPECT_EQ(convert("FORUM\r\n"), 0) << refused;
    EXPECT_EQ(host.console, "") << refused;
    EXPECT_EQ(host.files["OUT"], script) << refused;
    EXPECT_EQ(host.files.count("TMP"), 0u) << refused;
    EXPECT_EQ(host.calls.back(), "delete TMP") << refused;
  }
  reset(true);
  host.links["LINK"] = "OUT";
  EXPECT_EQ(convert("FORUM\r\n", kHeader, {"CMD", "TMP", "HDR", "LINK"}), 0);
  EXPECT_EQ(host.files["OUT"], script);
  EXPECT_EQ(host.files.count("LINK"), 0u) << "the link was replaced";
  EXPECT_EQ(host.files.count("TMP"), 0u);
}

struct ScriptCase {
  const char* what;
  std::string commands;
  std::string header;
  std::string script;
};

TEST_F(ConvertFixture, ScriptFileContents) {
  const std::string long_line = "X" + std::string(130, 'y');
  // clang-format off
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
  // clang-format on
  for (bool renames : kBothPaths) {
    for (const ScriptCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + path_name(renames));
      reset(renames);
      EXPECT_EQ(convert(c.commands, c.header), 0);
      EXPECT_EQ(host.files["OUT"], c.script);
      EXPECT_EQ(host.files.count("TMP"), 0u);
    }
  }
}

TEST_F(ConvertFixture, WorkFileNamingAnExistingFileIsReplacedThenDeleted) {
  for (bool renames : kBothPaths) {
    reset(renames);
    host.files["TMP"] = "old";
    EXPECT_EQ(convert("FORUM\r\n"), 0) << path_name(renames);
    EXPECT_EQ(host.files.count("TMP"), 0u) << path_name(renames);
  }
}

// The script would replace the command file: refused by any spelling,
// before anything is written. A device in both slots is read and then
// written, which loses nothing.
TEST_F(ConvertFixture, ScriptFileMayNotBeTheCommandFile) {
  for (bool renames : kBothPaths) {
    for (const char* script : {"CMD", "./CMD", "LINK"}) {
      SCOPED_TRACE(std::string(script) + ", " + path_name(renames));
      reset(renames);
      host.links["./CMD"] = "CMD";
      host.links["LINK"] = "CMD";
      EXPECT_EQ(convert("FORUM\r\n", "", {"CMD", "TMP", "HDR", script}), 1);
      EXPECT_EQ(host.console, std::string("file used twice .. ") + script);
      EXPECT_EQ(host.files["CMD"], "FORUM\r\n");
      EXPECT_EQ(host.files.count("TMP"), 0u);
    }
    reset(renames);
    host.inject(kDevice, "CON");
    host.files["CON"] = "";
    EXPECT_EQ(convert("", "", {"CON", "TMP", "HDR", "CON"}), 0)
        << path_name(renames);
    EXPECT_EQ(host.console, "") << path_name(renames);
  }
}

// 255 is the copy's answer to a work file that it could not delete; a
// work file renamed onto a new script leaves nothing to delete. Over an
// existing script the host may swap the names and then delete the old
// text under the work name: a delete refused there is a work file kept
// too.
TEST_F(ConvertFixture, FailedDeleteGives255) {
  const std::string script =
      std::string(kHeader) + "gosub FORUM\r\n\r\nreturn\r\n";
  for (bool renames : kBothPaths) {
    for (bool old_script : {false, true}) {
      SCOPED_TRACE(old_script ? "over an old script" : "a new script");
      reset(renames);
      if (old_script)
        host.files["OUT"] = "old script";
      host.inject(kRefuseDelete, "TMP");
      EXPECT_EQ(convert("FORUM\r\n"), renames && !old_script ? 0 : 255)
          << path_name(renames);
      EXPECT_EQ(host.console, "");
      EXPECT_EQ(host.files["OUT"], script);
      if (renames && !old_script)
        EXPECT_EQ(host.files.count("TMP"), 0u);
      else
        EXPECT_EQ(host.files["TMP"], renames ? "old script" : script);
    }
  }
}

// What a run with a fault has left of the files. An existing script keeps
// its old text in every case but kScriptCut. A host that renames is
// followed by the copy when it refuses the rename, so the copy's column is
// also the one of a refused rename.
enum Left {
  kUntouched,  // every file as it was: nothing created, cut or written
  kWorkPart,   // the failure came while the work file was written
  kWorkWhole,  // the work file holds the header's text, then the body
  kScriptCut,  // the work file is whole, the script was cut or written
  kCompleted,  // the fault was never met: the run completed (status 0, no
               // message, the script whole, the work file gone)
};

struct FailureCase {
  const char* what;
  HostFault fault;
  const char* file;
  std::vector<std::string> arguments;
  const char* console;  // where the run fails
  Left renamed;         // on a host that renames the work file
  Left copied;          // on a host that copies it
};

TEST_F(ConvertFixture, FailuresStopWithAMessage) {
  const std::string work =
      std::string(kHeader) + "gosub FORUM\r\n\r\nreturn\r\n";
  // clang-format off
  const FailureCase cases[] = {
      // No argument at all: the usage (this host names no manual), and the
      // status 1 of old.
      {"no arguments", kNoFault, "", {},
       "usage: cmd2scr command-file work-file header-file script-file\n"
       "       cmd2scr command-file work-file -ATO\n",
       kUntouched, kUntouched},
      {"command file missing", kMissing, "CMD", kUsual, "file not found .. CMD",
       kUntouched, kUntouched},
      {"only a command file", kNoFault, "", {"CMD"}, "file write error .. ",
       kUntouched, kUntouched},
      {"no header file name", kNoFault, "", {"CMD", "TMP"},
       "file not found .. ", kUntouched, kUntouched},
      {"work file cannot be created", kRefuseWriteOpen, "TMP", kUsual,
       "file write error .. TMP", kUntouched, kUntouched},
      // A device or a FIFO would swallow the body and leave a script without
      // it; a FIFO that nobody reads would stall the open.
      {"work file is a device", kDevice, "TMP", kUsual,
       "file write error .. TMP", kUntouched, kUntouched},
      {"work file is a FIFO", kFifo, "TMP", kUsual, "file write error .. TMP",
       kUntouched, kUntouched},
      {"work file write fails", kFailWrites, "TMP", kUsual,
       "file write error .. TMP", kWorkPart, kWorkPart},
      {"work file close fails", kFailCloses, "TMP", kUsual,
       "file write error .. TMP", kWorkWhole, kWorkWhole},
      {"command file read fails", kFailReads, "CMD", kUsual,
       "file read error .. CMD", kWorkPart, kWorkPart},
      {"command file close fails", kFailReadCloses, "CMD", kUsual,
       "file read error .. CMD", kWorkWhole, kWorkWhole},
      {"header file missing", kMissing, "HDR", kUsual, "file not found .. HDR",
       kUntouched, kUntouched},
      {"header missing though the script names it", kMissing, "HDR",
       {"CMD", "TMP", "HDR", "HDR"}, "file not found .. HDR", kUntouched,
       kUntouched},
      // The missing header shows before the work file is tried.
      {"header missing and the work file cannot be created", kMissing, "HDR",
       {"CMD", "RO", "HDR", "OUT"}, "file not found .. HDR", kUntouched,
       kUntouched},
      // The work name left out: the header would be the work file.
      {"work name left out", kNoFault, "", {"CMD", "HDR", "NEW"},
       "file not found .. NEW", kUntouched, kUntouched},
      {"work name left out, the script exists", kNoFault, "",
       {"CMD", "HDR", "OUT"}, "file write error .. ", kUntouched, kUntouched},
      {"work and header names swapped", kNoFault, "",
       {"CMD", "HDR", "TMP", "OUT"}, "file not found .. TMP", kUntouched,
       kUntouched},
      // A script name that cannot be written is refused before anything is
      // written; one that fails only when it is made (a full disk, say)
      // leaves the header and the body in the work file.
      {"script file is a directory", kDirectory, "OUT", kUsual,
       "file write error .. OUT", kUntouched, kUntouched},
      {"script file in a folder that does not exist", kNoFolder, "OUT",
       kUsual, "file write error .. OUT", kUntouched, kUntouched},
      {"script file is read-only", kReadOnly, "OUT", kUsual,
       "file write error .. OUT", kUntouched, kUntouched},
      {"script file cannot be created", kRefuseWriteOpen, "OUT", kUsual,
       "file write error .. OUT", kCompleted, kWorkWhole},
      // Writes that the host took as done but did not keep: the work file
      // is found short before the script is touched, the script once
      // closed.
      {"work file loses its writes", kLoseWrites, "TMP", kUsual,
       "file write error .. TMP", kWorkPart, kWorkPart},
      // A host that keeps more than it was given: the script is longer
      // than what was written. (The script has a second name, a link, so
      // it is written by copying on both paths.)
      {"script file keeps a stray byte", kKeepsExtraByte, "OUT",
       {"CMD", "TMP", "HDR", "SECOND"}, "file write error .. SECOND",
       kScriptCut, kScriptCut},
      {"script file loses its writes", kLoseWrites, "OUT", kUsual,
       "file write error .. OUT", kCompleted, kScriptCut},
      {"work file read back short", kReadsEndEarly, "TMP", kUsual,
       "file write error .. TMP", kCompleted, kScriptCut},
      {"script file write fails", kFailWrites, "OUT", kUsual,
       "file write error .. OUT", kCompleted, kScriptCut},
      {"script file close fails", kFailCloses, "OUT", kUsual,
       "file write error .. OUT", kCompleted, kScriptCut},
      // The header is read into the work file before the body.
      {"header file read fails", kFailReads, "HDR", kUsual,
       "file read error .. HDR", kWorkPart, kWorkPart},
      {"header file close fails", kFailReadCloses, "HDR", kUsual,
       "file read error .. HDR", kWorkPart, kWorkPart},
      {"work file close after the read-back fails", kFailReadCloses, "TMP",
       kUsual, "file read error .. TMP", kCompleted, kScriptCut},
      {"work file cannot be reopened", kRefuseReadOpen, "TMP", kUsual,
       "file not found .. TMP", kCompleted, kWorkWhole},
      {"work file read-back fails", kFailReads, "TMP", kUsual,
       "file read error .. TMP", kCompleted, kScriptCut},
      {"work file is the command file", kNoFault, "", {"CMD", "CMD", "HDR", "OUT"},
       "file used twice .. CMD", kUntouched, kUntouched},
      {"work file is the header file", kNoFault, "", {"CMD", "HDR", "HDR", "OUT"},
       "file used twice .. HDR", kUntouched, kUntouched},
      {"work file names a header that does not exist yet", kMissing, "HDR",
       {"CMD", "HDR", "HDR", "OUT"}, "file used twice .. HDR", kUntouched,
       kUntouched},
      // Two spellings of one name are one file, whether or not it exists.
      {"header is the work file spelled another way", kNoFault, "",
       {"CMD", "TMP", "./TMP", "OUT"}, "file used twice .. TMP", kUntouched,
       kUntouched},
      {"script file is the header file", kNoFault, "", {"CMD", "TMP", "HDR", "HDR"},
       "file used twice .. HDR", kUntouched, kUntouched},
      {"script file is the work file", kNoFault, "", {"CMD", "TMP", "HDR", "TMP"},
       "file used twice .. TMP", kUntouched, kUntouched},
      {"script file is the work file spelled another way", kNoFault, "",
       {"CMD", "TMP", "HDR", "./TMP"}, "file used twice .. ./TMP", kUntouched,
       kUntouched},
      {"script file links to the header", kNoFault, "",
       {"CMD", "TMP", "HDR", "LINK"}, "file used twice .. LINK", kUntouched,
       kUntouched},
      // An empty argument fills none of the first three slots: OUT becomes
      // the header, and the script file has no name.
      {"empty argument", kNoFault, "", {"CMD", "TMP", "", "OUT"},
       "file write error .. ", kUntouched, kUntouched},
      // Behind the third name it replaces the script file's name.
      {"empty argument last", kNoFault, "", {"CMD", "TMP", "HDR", "OUT", ""},
       "file write error .. ", kUntouched, kUntouched},
  };
  // clang-format on
  for (bool renames : kBothPaths) {
    for (const FailureCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + path_name(renames));
      reset(renames);
      host.files["CMD"] = "FORUM\r\n";
      host.files["HDR"] = kHeader;
      host.files["OUT"] = "old script";
      host.links["LINK"] = "HDR";
      host.links["./TMP"] = "TMP";
      host.links["SECOND"] = "OUT";
      host.inject(kRefuseWriteOpen, "RO");
      std::string file = c.file;
      host.inject(c.fault, file);
      const std::map<std::string, std::string> before = host.files;
      Left left = renames ? c.renamed : c.copied;
      int status = run_in_memory(host, c.arguments);
      EXPECT_LE(host.most_open, 3);
      EXPECT_EQ(host.files.count("CMD"),
                c.fault == kMissing && file == "CMD" ? 0u : 1u);
      if (!(c.fault == kMissing && file == "HDR"))
        EXPECT_EQ(host.files["HDR"], kHeader);
      if (left == kCompleted) {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(host.console, "");
        EXPECT_EQ(host.files["OUT"], work);
        EXPECT_EQ(host.files.count("TMP"), 0u);
        continue;
      }
      EXPECT_EQ(status, 1);
      EXPECT_EQ(host.console, c.console);
      if (left == kUntouched)
        EXPECT_TRUE(host.files == before) << "a file was written";
      if (left == kWorkWhole || left == kScriptCut)
        EXPECT_EQ(host.files["TMP"], work);
      if (left != kScriptCut)
        EXPECT_EQ(host.files.count("OUT") ? host.files["OUT"] : "(missing)",
                  before.count("OUT") ? before.at("OUT") : "(missing)");
      for (const std::string& call : host.calls)
        EXPECT_NE(call.rfind("delete", 0), 0u) << "deleted a file";
    }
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

// A device is written as it is and is not measured: the copy, on a host
// that renames too.
TEST_F(ConvertFixture, ScriptFileMayBeADevice) {
  for (bool renames : kBothPaths) {
    reset(renames);
    host.inject(kDevice, "OUT");
    EXPECT_EQ(convert("FORUM\r\n"), 0);
    EXPECT_EQ(host.console, "");
    EXPECT_EQ(host.files.count("TMP"), 0u);
    for (const std::string& call : host.calls)
      EXPECT_NE(call, "length OUT");
    EXPECT_EQ(host.calls.back(), "delete TMP");
  }
}

TEST_F(ConvertFixture, FullDiskStopsTheBodyEarly) {
  std::string many;
  for (int i = 0; i < 20000; ++i)
    many += "FORUM X\r\n";
  host.inject(kFailWrites, "TMP");
  EXPECT_EQ(convert(many), 1);
  EXPECT_EQ(host.console, "file write error .. TMP");
}

}  // namespace
