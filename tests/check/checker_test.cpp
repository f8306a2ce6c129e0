#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "check/checker.h"
#include "memory_host.h"

namespace {

// Runs the checker over `names` and gives its exit status; the console
// bytes stay in host.console.
int run_checker_on(MemoryHost& host, const std::vector<std::string>& names) {
  std::vector<const char*> argv = {"cmd2chk"};
  for (const std::string& name : names)
    argv.push_back(name.c_str());
  auto context = std::make_unique<CheckContext>();
  init_check_context(*context, host);
  int status = run_checker(*context, (int)argv.size(), argv.data());
  EXPECT_EQ(host.open_count(), 0) << "a file was left open";
  return status;
}

// The console lines, their CR LF taken off.
std::vector<std::string> console_lines(const std::string& console) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = console.find("\r\n", start)) != std::string::npos;
       start = end + 2)
    lines.push_back(console.substr(start, end - start));
  EXPECT_EQ(start, console.size()) << "output not ended by CR LF";
  return lines;
}

struct FindingCase {
  const char* what;
  std::string text;  // the command file
  // Each finding's start, "CMD:" left off: "LINE: message...". None for a
  // file that is fine.
  std::vector<std::string> findings;
};

const std::string kEnd = "EXIT\r\n";

// One table: a command file, and the start of every finding it gives, in
// order.
const FindingCase kCases[] = {
    {"ordinary commands are fine",
     "FORUM READ\r\nFORUM UP a b\r\nMAIL SEND (ALICE,BOB)\r\nSIG TARO\r\n"
     "SEND x\r\nIN\r\nDOWNLOAD LIB/FILE01.LZH\r\nMAIL SEND -Hello (A B)\r\n"
     "MAILBOX READ\r\n\r\n   \r\n" + kEnd,
     {}},
    {"comments and deliberate marks are fine",
     "; note\r\n  ' note\r\n#MAIL SEND (A)\r\n # MAIL SEND -No#1 (A)\r\n"
     "MAIL (A B) #\r\na#\r\n" + kEnd,
     {}},
    {"an end command with a trailing blank line is fine",
     "FORUM READ\r\nQUIT\r\n\r\n", {}},
    {"a comma next to a blank hides the B words after it",
     "MAIL SEND (HANAKO, JIRO, SABURO)\r\n" + kEnd,
     {"1: \", \" leaves an empty word: JIRO and SABURO are not passed; "
      "write HANAKO,JIRO,SABURO"}},
    {"two slashes hide an A word", "DOWNLOAD A//B\r\n" + kEnd,
     {"1: \"//\" leaves an empty word: B is not passed; write A B"}},
    {"a blank before a comma, and a blank right after the parenthesis",
     "X A ,B\r\nMAIL SEND( HANAKO)\r\n" + kEnd,
     {"1: \" ,\" leaves an empty word: B is not passed; write A B",
      "2: \"( \" leaves an empty word: HANAKO is not passed"}},
    {"the issue's line carries two findings",
     "MAIL SEND -Meeting on Saturday (HANAKO, JIRO, SABURO)\r\n" + kEnd,
     {"1: \", \" leaves an empty word",
      "1: the text after \"-\" in column 11 loses its blanks, commas and "
      "slashes: the script gets D[0] = \"MeetingonSaturday\""}},
    {"a hyphen inside a word starts the text",
     "DOWNLOAD LIB/FILE-01.LZH\r\n" + kEnd,
     {"1: \"-\" in column 18 starts the text in the middle of a word: the "
      "script gets A[2] = \"FILE\" and D[0] = \"01.LZH\""}},
    {"a hyphen inside the signature", "SIG TARO-YAMADA\r\n" + kEnd,
     {"1: \"-\" in column 9 starts the text in the middle of a word: the "
      "script gets SG = \"TARO\", and the rest of the word is lost"}},
    {"SIG passes one word", "SIG TARO YAMADA\r\n" + kEnd,
     {"1: SIG passes one word: the script gets SG = \"TARO\", and YAMADA "
      "is not passed"}},
    {"an apostrophe after the first byte ignores the line",
     "mail send -Don't forget (hanako)\r\n" + kEnd,
     {"1: \"'\" in column 15 makes the line a comment: none of it is "
      "translated"}},
    {"a semicolon in the text ignores the line",
     "MAIL SEND -a;b (X)\r\n" + kEnd,
     {"1: \";\" in column 13 makes the line a comment: none of it is "
      "translated"}},
    {"end keywords match as prefixes, and the rest is lost",
     "FORUM READ\r\nOFFLINE\r\nFORUM X\r\n\r\nMAIL Y\r\n",
     {"2: OFFLINE begins with OFF: the script gets OWARI = \"ON\" and no "
      "line after it is translated; choose a command word that does not "
      "begin with OFF",
      "3: 2 lines after the end command on line 2 are not translated"}},
    {"every end keyword", "OFFICE\r\n",
     {"1: OFFICE begins with OFF: the script gets OWARI = \"ON\""}},
    {"EXITS", "EXITS\r\n",
     {"1: EXITS begins with EXIT: the script gets OWARI = \"OFF\""}},
    {"QUITE", "QUITE\r\n",
     {"1: QUITE begins with QUIT: the script gets OWARI = \"QUIT\""}},
    {"lines after a correct end command", "EXIT\r\nFORUM X\r\n",
     {"2: 1 line after the end command on line 1 is not translated"}},
    {"IN and SEND match as prefixes",
     "INFO\r\nINDEX\r\nSENDER X\r\nSIGNAL X\r\n" + kEnd,
     {"1: INFO begins with IN: the script gets gosub IN;",
      "2: INDEX begins with IN: the script gets gosub IN;",
      "3: SENDER begins with SEND: the script gets gosub SENDT;",
      "4: SIGNAL begins with SIG: the script gets SG = \"X\";"}},
    {"an area keyword as a prefix matters where it changes the call",
     "MAILBOX (A)\r\nCLUBHOUSE UP x\r\n" + kEnd,
     {"1: MAILBOX begins with MAIL: the script gets gosub MAILBOXSL;",
      "2: CLUBHOUSE begins with CLUB: the script gets gosub CLUBHOUSEUP;"}},
    {"a tab is no separator", "forum\tread\r\nSIG TARO\t\r\n" + kEnd,
     {"1: a tab is no separator: the script gets \"forum<TAB>read\"",
      "2: a tab is no separator: the script gets \"TARO<TAB>\""}},
    {"a one-character line gives no command", "X\r\n  Y\r\n" + kEnd,
     {"1: a line of one character gives no command: \"X\"",
      "2: a line of one character gives no command: \"Y\""}},
    {"a one-character last line without a line end",
     kEnd + "X", {}},
    {"a # inside the text marks the line",
     "MAIL SEND -Issue#5 (A)\r\n" + kEnd,
     {"1: \"#\" in column 17 marks the line, and \"-ATO\" deletes it"}},
    {"no end command", "FORUM READ\r\nMAIL X\r\n",
     {"2: no end command (EXIT, OFF or QUIT): the script gets no OWARI "
      "line"}},
    {"an empty file has no end command", "", {"1: no end command"}},
    {"CR-only line ends make one line", "FORUM A\rMAIL B\rEXIT\r",
     {"1: a CR without a line feed ends no line (3 found)",
      "1: no end command"}},
    {"a Ctrl-Z ends the text early", "FORUM A\r\n\x1a" + kEnd,
     {"1: no end command",
      "2: a Ctrl-Z (byte 0x1A) ends the text here: the 6 bytes after it "
      "are not read"}},
    {"a Ctrl-Z at the very end is fine", kEnd + "\x1a", {}},
    {"a line longer than 126 characters is cut",
     "FORUM " + std::string(130, 'x') + "\r\n" + kEnd,
     {"1: the line has 136 characters: it is cut every 127, and each part is "
      "translated as a line of its own, cutting a word in two"}},
    {"the cut can split a double-byte character",
     "FORUM " + std::string(120, 'x') + "\x82\xa0\x82\xa0\r\n" + kEnd,
     {"1: the line has 130 characters: it is cut every 127, and each part is "
      "translated as a line of its own, cutting a word and a "
      "double-byte character in two"}},
    {"a cut between words", "FORUM" + std::string(122, ' ') + "READ\r\n" + kEnd,
     {"1: the line has 131 characters: it is cut every 127, and each part is "
      "translated as a line of its own;"}},
};

TEST(CheckerTest, FindingsTable) {
  for (const FindingCase& c : kCases) {
    SCOPED_TRACE(c.what);
    MemoryHost host;
    host.files["CMD"] = c.text;
    int status = run_checker_on(host, {"CMD"});
    std::vector<std::string> lines = console_lines(host.console);
    ASSERT_EQ(lines.size(), c.findings.size()) << host.console;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].rfind("CMD:" + c.findings[i], 0), 0u)
          << "got:  " << lines[i] << "\nwant: CMD:" << c.findings[i];
    }
    EXPECT_EQ(status, c.findings.empty() ? 0 : 1);
    EXPECT_EQ(host.files["CMD"], c.text) << "the file was changed";
  }
}

TEST(CheckerTest, UnreadableFilesAreNamedAndGiveStatus2) {
  MemoryHost host;
  host.files["GOOD"] = kEnd;
  host.files["BAD"] = "FORUM\r\n";
  host.files["FAULTY"] = kEnd;
  host.inject(kFailReads, "FAULTY");
  EXPECT_EQ(run_checker_on(host, {"GOOD", "MISSING", "BAD", "FAULTY"}), 2);
  EXPECT_EQ(host.console,
            "MISSING: file not found\r\n"
            "BAD:1: no end command (EXIT, OFF or QUIT): the script gets no "
            "OWARI line; end the file with one\r\n"
            "FAULTY: file read error\r\n");
}

TEST(CheckerTest, StatusIsTheWorstOfAllFiles) {
  MemoryHost host;
  host.files["GOOD"] = kEnd;
  host.files["BAD"] = "FORUM\r\n";
  EXPECT_EQ(run_checker_on(host, {"GOOD"}), 0);
  EXPECT_EQ(run_checker_on(host, {"BAD", "GOOD"}), 1);
  EXPECT_EQ(host.console.find("GOOD"), std::string::npos);
}

TEST(CheckerTest, NoFileNamedGivesUsage) {
  MemoryHost host;
  EXPECT_EQ(run_checker_on(host, {}), 2);
  EXPECT_EQ(host.console, "usage: cmd2chk file ...\r\n");
}

TEST(CheckerTest, WritesNoFile) {
  MemoryHost host;
  host.files["CMD"] = "MAIL SEND (A, B)\r\nOFFLINE\r\nX\r\n\x1aZ";
  run_checker_on(host, {"CMD"});
  for (const std::string& call : host.calls) {
    EXPECT_TRUE(call == "read CMD" || call == "close CMD") << call;
  }
  EXPECT_EQ(host.files.size(), 1u);
}

}  // namespace
