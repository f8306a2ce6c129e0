#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cmd2chk/checker.h"
#include "memory_host.h"
#include "translate/tokenizer.h"
#include "translate/translator.h"

namespace {

// Runs the checker over `arguments` and gives its exit status; the console
// bytes stay in host.console. `dos` gives the checker the conventions of
// DOS and Windows, `matcher` its wildcard expansion.
int run_checker_on(MemoryHost& host, const std::vector<std::string>& arguments,
                   bool dos = false, NameMatcher* matcher = nullptr,
                   const LeadByteTable* lead_bytes = nullptr,
                   bool plain_path_only = false) {
  std::vector<const char*> argv = {"cmd2chk"};
  for (const std::string& argument : arguments)
    argv.push_back(argument.c_str());
  auto context = std::make_unique<CheckContext>();
  init_check_context(*context, host);
  context->conventions.dos_conventions = dos;
  context->matcher = matcher;
  context->plain_path_only = plain_path_only;
  if (lead_bytes != nullptr)
    context->lead_bytes = *lead_bytes;
  int status = run_checker(*context, (int)argv.size(), argv.data());
  EXPECT_EQ(host.open_count(), 0) << "a file was left open";
  return status;
}

// The console lines, each ended by `line_end`, taken off.
std::vector<std::string> console_lines(const std::string& console,
                                       const std::string& line_end = "\n") {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = console.find(line_end, start)) != std::string::npos;
       start = end + line_end.size())
    lines.push_back(console.substr(start, end - start));
  EXPECT_EQ(start, console.size()) << "output not ended by its line end";
  return lines;
}

// Checks the file `text` as "CMD" and gives its findings, "CMD:" left off.
std::vector<std::string> findings_of(
    const std::string& text, int* status,
    const LeadByteTable* lead_bytes = nullptr) {
  MemoryHost host;
  host.files["CMD"] = text;
  *status = run_checker_on(host, {"CMD"}, false, nullptr, lead_bytes);
  EXPECT_EQ(host.files["CMD"], text) << "the file was changed";
  std::vector<std::string> findings;
  for (const std::string& line : console_lines(host.console)) {
    EXPECT_EQ(line.rfind("CMD:", 0), 0u) << line;
    findings.push_back(line.substr(4));
  }
  return findings;
}

struct LineCase {
  const char* line;  // one line of a command file, an end command after it
  // Its findings, "CMD:" left off, in full; none for a line that does what
  // it seems.
  std::vector<std::string> findings;
};

// One table: a command line, and every finding it gives. The lines that
// do what they seem come first.
// clang-format off
const LineCase kLineCases[] = {
    {"FORUM READ", {}},
    {"forum up a b", {}},
    {"MAIL SEND (ALICE,BOB)", {}},
    {"MAIL SEND (ALICE BOB) ", {}},
    {"SIG TARO", {}},
    {"SEND x", {}},
    {"IN", {}},
    {"DOWNLOAD LIB/FILE01.LZH", {}},
    {"MAIL SEND -Hello (A B)", {}},
    {"MAILBOX READ", {}},
    {"   ", {}},
    {"", {}},
    {"; note, with a ' and a ; inside", {}},
    {"  ' note", {}},
    {";", {}},
    {"'", {}},
    {"#MAIL SEND (A)", {}},
    {" # MAIL SEND -No#1 (A)", {}},
    {"MAIL SEND - OK (BOB)", {}},
    {"MAIL SEND -Hello", {}},
    {"MAIL SEND -(A)", {}},
    {"KAIGI (ROOM1,ROOM2)", {}},
    {"a#", {}},
    {"; note #", {}},
    {"\r", {}},
    {"; note\r", {}},
    {"FORUM READ\\x", {}},

    // What the tool reads otherwise than a person.
    {"MAIL SEND -Meeting on Saturday (HANAKO, JIRO, SABURO)",
     {"1:19: the text loses its blanks, commas and slashes: the script gets "
      "D[0] = \"MeetingonSaturday\"; write the text without them",
      "1:39: \", \" leaves an empty word: JIRO and SABURO are not passed; "
      "write (HANAKO,JIRO,SABURO)"}},
    {"MAIL SEND (BOB,HANAKO) -No.5",
     {"1:24: a text after the list goes into the list: the script gets B[2] "
      "= \"-No.5\"; write the text before the list"}},
    {"MAIL SEND (HANAKO) -Hello",
     {"1:20: a text after the list goes into the list: the script gets B[1] "
      "= \"-Hello\"; write the text before the list"}},
    {"MAIL SEND -Thanks:) (SABURO)",
     {"1:19: \")\" is dropped outside a list: the script gets D[0] = "
      "\"Thanks:\"; write it without \")\""}},
    {"FORUM READ ^_^)",
     {"1:15: \")\" is dropped outside a list: the script gets A[2] = "
      "\"^_^\"; write it without \")\""}},
    {"FORUM READ :-)",
     {"1:13: \"-\" starts the text in the middle of a word: the script gets "
      "A[2] = \":\", and the rest of the word is lost; a word cannot hold "
      "\"-\", so write it without one"}},
    {"MAIL SEND -Hello (HANAKO) (JIRO)",
     {"1:17: the text loses its blanks, commas and slashes: the script gets "
      "D[0] = \"Hello\"; write the text without them",
      "1:18: \"(\" in the text starts the list: the script gets D[0] = "
      "\"Hello\" and B[0] = \"HANAKOJIRO\"; write the text without "
      "parentheses, and one list at the end"}},
    {"MAIL SEND -see (page 2) (HANAKO)",
     {"1:15: the text loses its blanks, commas and slashes: the script gets "
      "D[0] = \"see\"; write the text without them",
      "1:16: \"(\" in the text starts the list: the script gets D[0] = "
      "\"see\", B[0] = \"pageHANAKO\" and B[1] = \"2\"; write the text "
      "without parentheses, and one list at the end"}},
    {"MAIL SEND (A) (B)",
     {"1:15: a second list starts the list again: the script gets B[0] = "
      "\"AB\"; write all the words in one list"}},
    {"MAIL SEND (HANAKO) URGENT",
     {"1:20: a word after the list goes into the list: the script gets "
      "B[1] = \"URGENT\"; write the words before the list"}},
    {"SEND \"MY FILE.TXT\"",
     {"1:6: a double quote groups nothing: the script gets A[1] = \"\"MY\" "
      "and A[2] = \"FILE.TXT\"\"; write the word without quotes and blanks"}},
    {"MAIL SEND -\"Hello\" (HANAKO)",
     {"1:12: a double quote groups nothing: the script gets D[0] = "
      "\"\"Hello\"\"; write the word without quotes and blanks"}},
    {"FORUM READ #",
     {"1:12: \"#\" at the end of a command is a word: the script gets A[2] = "
      "\"#\", and \"-ATO\" keeps the line; put \"#\" first to mark the line"}},
    {"MAIL (A B) #",
     {"1:12: \"#\" at the end of a command is a word: the script gets B[2] = "
      "\"#\", and \"-ATO\" keeps the line; put \"#\" first to mark the line"}},
    {"FORUM READ # ",
     {"1:12: \"#\" at the end of a command is a word: the script gets A[2] = "
      "\"#\", and \"-ATO\" deletes the line; put \"#\" first to mark the "
      "line"}},
    {"FORUM READ # note",
     {"1:12: \"#\" marks the line: a conversion translates it, but \"-ATO\" "
      "deletes it; put \"#\" first to mark it, else leave it out"}},
    {"MAIL SEND -Issue#5 (A)",
     {"1:17: \"#\" marks the line: a conversion translates it, but \"-ATO\" "
      "deletes it; put \"#\" first to mark it, else leave it out"}},
    {"; see #5",
     {"1:7: \"#\" marks this comment, and \"-ATO\" deletes it; leave \"#\" "
      "out of the comment, or put it first"}},
    // SIG alone gives the empty name it was written with.
    {"SIG", {}},
    {"SIG ", {}},
    // A keyword only as a whole word: SIGNAL is no SIG with more words.
    {"SIGNAL ONE TWO",
     {"1:1: SIGNAL begins with SIG: the script gets SG = \"ONE\"; choose a "
      "command word that does not begin with SIG"}},
    {"SIGN",
     {"1:1: SIGN begins with SIG: the script gets SG = \"\"; choose a "
      "command word that does not begin with SIG"}},
    // A period or colon closing the command word stays in the call.
    {"Club. READ",
     {"1:1: Club. ends in \".\", which the tool keeps in the command word: "
      "the script gets gosub Club., not gosub Club; write the word without "
      "\".\""}},
    {"FORUM: READ",
     {"1:1: FORUM: ends in \":\", which the tool keeps in the command word: "
      "the script gets gosub FORUM:, not gosub FORUM; write the word without "
      "\":\""}},
    {"Download. DATA.TXT",
     {"1:1: Download. ends in \".\", which the tool keeps in the command "
      "word: the script gets gosub Download., not gosub Download; write the "
      "word without \".\""}},
    {"...", {}},
    // The mark finding is no explanation of what the script gets.
    {"(#,",
     {"1:1: the script gets gosub (# where the line reads as nothing; write "
      "it in the forms that cmd2scr(1) lists",
      "1:2: \"#\" marks the line: a conversion translates it, but \"-ATO\" "
      "deletes it; put \"#\" first to mark it, else leave it out"}},
    // Two causes at one column, in the order of the causes.
    {"mail SEND -Thanks:)( ROOM1)",
     {"1:19: \")\" is dropped outside a list: the script gets D[0] = "
      "\"Thanks:\"; write it without \")\"",
      "1:19: \")( \" leaves an empty word: ROOM1 is not passed; write "
      "(ROOM1)"}},
    {"SIG TARO YAMADA",
     {"1:10: SIG passes one word: the script gets SG = \"TARO\", and YAMADA "
      "is not passed; write the name as one word"}},
    {"SIG TARO-YAMADA",
     {"1:9: \"-\" starts the text in the middle of a word: the script gets "
      "SG = \"TARO\", and the rest of the word is lost; a word cannot hold "
      "\"-\", so write it without one"}},
    {"DOWNLOAD LIB/FILE-01.LZH",
     {"1:18: \"-\" starts the text in the middle of a word: the script gets "
      "A[2] = \"FILE\" and D[0] = \"01.LZH\"; a word cannot hold \"-\", so "
      "write it without one"}},
    {"MAIL-x",
     {"1:5: \"-\" starts the text in the middle of a word: the script gets "
      "gosub MAIL and D[0] = \"x\"; a word cannot hold \"-\", so write it "
      "without one"}},
    {"mail send -Don't forget (hanako)",
     {"1:15: \"'\" makes the whole line a comment: the script gets none of "
      "it; write the line without \";\" and \"'\""}},
    {"FORUM READ ; new",
     {"1:12: \";\" makes the whole line a comment: the script gets none of "
      "it; write the line without \";\" and \"'\""}},
    {"INFO",
     {"1:1: INFO begins with IN: the script gets gosub IN; choose a command "
      "word that does not begin with IN"}},
    {"SENDER X",
     {"1:1: SENDER begins with SEND: the script gets gosub SENDT; choose a "
      "command word that does not begin with SEND"}},
    {"SIGNAL X",
     {"1:1: SIGNAL begins with SIG: the script gets SG = \"X\"; choose a "
      "command word that does not begin with SIG"}},
    {"MAILBOX (A)",
     {"1:1: MAILBOX begins with MAIL: the script gets gosub MAILBOXSL; "
      "choose a command word that does not begin with MAIL"}},
    {"CLUBHOUSE UP x",
     {"1:1: CLUBHOUSE begins with CLUB: the script gets gosub CLUBHOUSEUP; "
      "choose a command word that does not begin with CLUB"}},
    {"forum\tread",
     {"1:6: a tab is no separator: the script gets gosub forum<TAB>read; "
      "write a blank (or nothing at the line's end)"}},
    {"SIG TARO\t",
     {"1:9: a tab is no separator: the script gets SG = \"TARO<TAB>\"; write "
      "a blank (or nothing at the line's end)"}},
    {"X",
     {"1:1: a line of one character gives no command: \"X\" is not "
      "translated; write a blank after it"}},
    {"  Y",
     {"1:3: a line of one character gives no command: \"Y\" is not "
      "translated; write a blank after it"}},
    {"X A ,B",
     {"1:4: \" ,\" leaves an empty word: B is not passed; write A B"}},
    {"DOWNLOAD A//B",
     {"1:11: \"//\" leaves an empty word: B is not passed; write A B"}},
    {"MAIL SEND( HANAKO)",
     {"1:10: \"( \" leaves an empty word: HANAKO is not passed; write "
      "(HANAKO)"}},
    {"CIRCLE READ ^_^)",
     {"1:16: \")\" is dropped outside a list: the script gets A[2] = "
      "\"^_^\"; write it without \")\""}},
    {"SIG TARO #",
     {"1:10: \"#\" as the last character marks nothing: \"-ATO\" keeps the "
      "line; put \"#\" first to mark it"}},
    {"MAIL SEND (BOB) -Hello world",
     {"1:17: a text after the list goes into the list: the script gets B[1] "
      "= \"-Hello\"; write the text before the list"}},
    {"FORUM READ\r",
     {"1:11: a CR without a line feed ends no line, so the tool reads on "
      "into the next: the script gets A[1] = \"READ<CR>\"; save the file with "
      "CR LF line ends"}},
};
// clang-format on

TEST(CheckerTest, LineTable) {
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(c.line);
    int status;
    std::vector<std::string> findings =
        findings_of(std::string(c.line) + "\r\nEXIT\r\n", &status);
    EXPECT_EQ(findings, c.findings);
    EXPECT_EQ(status, c.findings.empty() ? 0 : 1);
  }
}

// A text that holds zero bytes, all of the literal's bytes but its end.
template <size_t N>
std::string with_zeros(const char (&text)[N]) {
  return std::string(text, N - 1);
}

struct FileCase {
  const char* what;
  std::string text;                   // the command file
  std::vector<std::string> findings;  // in full, "CMD:" left off
};

const std::string kEnd = "EXIT\r\n";
const std::string kLongList =
    "MAIL SEND -Minutes2 (MEMBER01,MEMBER02,MEMBER03,MEMBER04,MEMBER05,"
    "MEMBER06,MEMBER07,MEMBER08,MEMBER09,MEMBER10,MEMBER1,MEMBER12,"
    "MEMBER13)";

// Findings that need more than one line, or a line of its own kind.
// clang-format off
const FileCase kFileCases[] = {
    {"an end command with a trailing blank line is fine",
     "FORUM READ\r\nQUIT\r\n\r\n", {}},
    {"EXIT followed by a tab is an end command as it seems",
     "FORUM READ\r\nEXIT\t\r\n", {}},
    {"a stray CR on a blank or a comment line changes nothing",
     "\r\r\n; note\r\r\nFORUM READ\r\n" + kEnd, {}},
    {"lines after the end command are one finding",
     "FORUM READ\r\nEXIT\r\nFORUM X\r\n\r\n; note\r\nMAIL Y\r\n",
     {"3:1: 2 lines after the end command on line 2 are not translated; put "
      "the end command last"}},
    {"an end keyword as a prefix ends the file too",
     "OFFLINE\r\nFORUM X\r\n",
     {"1:1: OFFLINE begins with OFF: the script gets OWARI = \"ON\" and no "
      "line after it is translated; choose a command word that does not "
      "begin with OFF",
      "2:1: 1 line after the end command on line 1 is not translated; put "
      "the end command last"}},
    {"no end command", "FORUM READ\r\nMAIL X\r\n",
     {"2:1: no end command (EXIT, OFF or QUIT): the script gets no OWARI "
      "line; end the file with one"}},
    {"an empty file has no end command", "",
     {"1:1: no end command (EXIT, OFF or QUIT): the script gets no OWARI "
      "line; end the file with one"}},
    {"a one-character line after the end is a line lost to a reader",
     kEnd + "X",
     {"2:1: 1 line after the end command on line 1 is not translated; put "
      "the end command last"}},
    {"CR-only line ends make one line", "FORUM A\rMAIL B\rEXIT\r",
     {"1:1: no end command (EXIT, OFF or QUIT): the script gets no OWARI "
      "line; end the file with one",
      "1:8: a CR without a line feed ends no line, so the tool reads on into "
      "the next: the script gets A[1] = \"A<CR>MAIL\"; save the file with CR "
      "LF line ends"}},
    {"the missing end command in column order on the last line",
     "FORUM READ #",
     {"1:1: no end command (EXIT, OFF or QUIT): the script gets no OWARI "
      "line; end the file with one",
      "1:12: \"#\" at the end of a command is a word: the script gets A[2] = "
      "\"#\", and \"-ATO\" keeps the line; put \"#\" first to mark the line"}},
    {"CR line ends behind a long comment",
     "; " + std::string(130, 'x') + " a;b\rFORUM READ\rMAIL READ",
     {"1:1: no end command (EXIT, OFF or QUIT): the script gets no OWARI "
      "line; end the file with one",
      "1:137: a CR without a line feed ends no line, so the tool reads on "
      "into the next: the line behind it is not translated as a line of its "
      "own; save the file with CR LF line ends"}},
    {"an end command with a period, or an exclamation mark",
     "FORUM READ\r\nEXIT.\r\n", {}},
    {"Quit!", "Quit!\r\n", {}},
    {"OFF.", "OFF.\r\n", {}},
    {"a marked comment after the end command",
     kEnd + "; see #5\r\n; #2 done\r\n",
     {"2:7: \"#\" marks this comment, and \"-ATO\" deletes it; leave \"#\" "
      "out of the comment, or put it first",
      "3:3: \"#\" marks this comment, and \"-ATO\" deletes it; leave \"#\" "
      "out of the comment, or put it first"}},
    {"marks and lost lines after the end command, in line order",
     kEnd + "; see #5\r\nFORUM X\r\n; #2 done\r\nMAIL Y\r\n",
     {"2:7: \"#\" marks this comment, and \"-ATO\" deletes it; leave \"#\" "
      "out of the comment, or put it first",
      "3:1: 2 lines after the end command on line 1 are not translated; put "
      "the end command last",
      "4:3: \"#\" marks this comment, and \"-ATO\" deletes it; leave \"#\" "
      "out of the comment, or put it first"}},
    {"a zero byte cuts the line",
     with_zeros("CLUB READ\0 TARO\r\nFORUM RE\0AD\r\n\0FORUM READ\r\n") +
         kEnd,
     {"1:10: a zero byte (<00>) ends the line for the tool: \"TARO\" is "
      "lost; remove the zero byte",
      "2:9: a zero byte (<00>) ends the line for the tool: \"AD\" is lost; "
      "remove the zero byte",
      "3:1: a zero byte (<00>) ends the line for the tool: \"FORUM READ\" is "
      "lost; remove the zero byte"}},
    {"a zero byte that hides the mark from \"-ATO\"",
     with_zeros("FORUM READ \0#\r\n") + kEnd,
     {"1:12: a zero byte (<00>) ends the line for the tool: \"#\" is lost; "
      "remove the zero byte"}},
    {"a zero byte in a comment or before blanks loses nothing",
     with_zeros("; a\0b\r\nFORUM READ\0  \r\nSIG A\0 ; B\r\nOFF\0!\r\n"), {}},
    {"an apostrophe inside a word behind a zero byte is no comment",
     with_zeros("BBS SEND -Don\0't forget\r\n") + kEnd,
     {"1:14: a zero byte (<00>) ends the line for the tool: \"'t forget\" "
      "is lost; remove the zero byte"}},
    {"a byte order mark before a marked line",
     "\xef\xbb\xbf#FORUM READ\r\n" + kEnd,
     {"1:1: the file begins with a UTF-8 byte order mark, which the tool "
      "takes for part of the command word: the script gets gosub <EF BB "
      "BF>#FORUM; save the file without it",
      "1:1: \"#\" marks the line: a conversion translates it, but \"-ATO\" "
      "deletes it; put \"#\" first to mark it, else leave it out"}},
    {"a byte order mark and a comment with a \"#\"",
     "\xef\xbb\xbf; see #5\r\n" + kEnd,
     {"1:7: \"#\" marks this comment, and \"-ATO\" deletes it; leave \"#\" "
      "out of the comment, or put it first"}},
    {"a byte order mark is only the file's first bytes",
     "FORUM ONE\r\n\xef\xbb\xbfMAIL TWO\r\n" + kEnd, {}},
    {"a Ctrl-Z and a comment after the end command",
     kEnd + "\x1a; a comment\r\n", {}},
    {"a Ctrl-Z hides double-byte characters after the end command",
     kEnd + "\x1a\x82\xa0\x82\xa2\r\n",
     {"2:1: a Ctrl-Z (<1A>) ends the text here: the 2 characters after it "
      "are not translated; remove it"}},
    {"a lone CR inside a double-byte character has its column",
     "FORUM A\x82\rB\r\n" + kEnd,
     {"1:8: a CR without a line feed ends no line, so the tool reads on into "
      "the next: the script gets A[1] = \"A\x82<CR>B\"; save the file with "
      "CR LF line ends"}},
    {"a mark behind the cut is no end mark",
     "FORUM " + std::string(119, 'A') + " #MORE\r\n" + kEnd,
     {"1:127: the line has 131 characters, and the tool reads 127 bytes at a "
      "time, each part as a line of its own: \"#MORE\" is cut in two, and "
      "\"MORE\" gives a command of its own, gosub MORE; write at most 126 "
      "bytes on a line (a list can go over two commands)",
      "1:127: \"#\" marks the line: a conversion translates it, but \"-ATO\" "
      "deletes it; put \"#\" first to mark it, else leave it out"}},
    {"every consequence of a cut: the word, the list, the first part's call",
     "MAIL SEND -" + std::string(130, 'x') + " (HANAKO)\r\n" + kEnd,
     {"1:12: the line has 150 characters, and the tool reads 127 bytes at a "
      "time, each part as a line of its own: \"" + std::string(130, 'x') +
      "\" is cut in two, and \"" + std::string(14, 'x') + " (HANAKO)\" gives "
      "a command of its own, gosub " + std::string(14, 'x') + ", which gets "
      "the list; the first part calls gosub MAIL, not gosub MAILSL; write at "
      "most 126 bytes on a line (a list can go over two commands)"}},
    {"a line of 127 characters is not cut",
     "FORUM " + std::string(119, 'A') + " #\r\n" + kEnd,
     {"1:127: \"#\" at the end of a command is a word: the script gets A[2] = "
      "\"#\", and \"-ATO\" keeps the line; put \"#\" first to mark the "
      "line"}},
    {"a comment and a command on one line", "; note\rFORUM READ\r\n" + kEnd,
     {"1:7: a CR without a line feed ends no line, so the tool reads on into "
      "the next: the script gets nothing of the line; save the file with CR LF "
      "line ends"}},
    {"a Ctrl-Z ends the text early", "FORUM A\r\n\x1a" + kEnd,
     {"1:1: no end command (EXIT, OFF or QUIT): the script gets no OWARI "
      "line; end the file with one",
      "2:1: a Ctrl-Z (<1A>) ends the text here: the 4 characters after it "
      "are not translated; remove it"}},
    {"a Ctrl-Z inside a line", kEnd + "FORUM\x1aREAD\r\n",
     {"2:1: 1 line after the end command on line 1 is not translated; put "
      "the end command last",
      "2:6: a Ctrl-Z (<1A>) ends the text here: the 4 characters after it "
      "are not translated; remove it"}},
    {"a Ctrl-Z at the very end is fine", kEnd + "\x1a", {}},
    {"a UTF-8 byte order mark before a command",
     "\xef\xbb\xbfSIG TARO\r\n" + kEnd,
     {"1:1: the file begins with a UTF-8 byte order mark, which the tool "
      "takes for part of the command word: the script gets gosub <EF BB "
      "BF>SIG; save the file without it"}},
    {"a UTF-8 byte order mark before a blank line",
     "\xef\xbb\xbf\r\n" + kEnd,
     {"1:1: the file begins with a UTF-8 byte order mark, which the tool "
      "takes for part of the command word: the script gets gosub <EF BB "
      "BF>; save the file without it"}},
    {"a UTF-8 byte order mark before a comment changes nothing",
     "\xef\xbb\xbf; comment\r\n" + kEnd, {}},
    {"a line longer than 126 characters: the list over two commands",
     kLongList + "\r\n" + kEnd,
     {"1:128: the line has 137 characters, and the tool reads 127 bytes at "
      "a time, each part as a line of its own: \",MEMBER13)\" gives a command "
      "of its own, gosub ,MEMBER13; write at most 126 bytes on a line (a "
      "list can go over two commands)"}},
    {"the cut falls inside a word",
     "FORUM " + std::string(130, 'x') + "\r\n" + kEnd,
     {"1:7: the line has 136 characters, and the tool reads 127 bytes at a "
      "time, each part as a line of its own: \"" + std::string(130, 'x') +
      "\" is cut in two, and \"xxxxxxxxx\" gives a command of its own, gosub "
      "xxxxxxxxx; write at most 126 bytes on a line (a list can go over two "
      "commands)"}},
    {"the rest of a long line can be lost",
     "FORUM READ" + std::string(117, ' ') + "x\r\n" + kEnd,
     {"1:128: the line has 128 characters, and the tool reads 127 bytes at a "
      "time, each part as a line of its own: \"x\" is lost; write at most "
      "126 bytes on a line (a list can go over two commands)"}},
    {"a long list whose closing parenthesis is cut off is fine",
     "BBS WRITE (" + std::string(116, 'x') + ")\r\n" + kEnd, {}},
    {"a long line of trailing blanks is fine",
     "FORUM READ" + std::string(150, ' ') + "\r\n" + kEnd, {}},
    {"a long comment whose rest gives a command", "; " + std::string(200, 'x') + "\r\n" + kEnd,
     {"1:128: the line has 202 characters, and the tool reads 127 bytes at a "
      "time, each part as a line of its own: \"" + std::string(32, 'x') +
      "...\" gives a command of its own, gosub " + std::string(75, 'x') +
      "; write at most 126 bytes on a line (a list can go over two "
      "commands)"}},
    {"a long comment whose rest is a comment too",
     "; " + std::string(130, 'x') + " don't\r\n" + kEnd, {}},
    // The word cut at a piece's end is looked for only where the plain
    // reading reached: the long line before once left its roles there.
    {"a zero byte, a cut and a list behind it, after a long line",
     "CLUB ^_^)/NEWS (MEMBER01,MEMBER02,MEMBER03,MEMBER04,MEMBER05,MEMBER06,"
     "MEMBER07,MEMBER08,MEMBER09,MEMBER10,MEMBER11,MEMBER12,MEMBER13,"
     "MEMBER14,MEMBER15,MEMBER16,MEMBER17)\r\n" +
         with_zeros("bbs. READ -A long text A long text A \0") +
         "long text A long text A long text A long text A long text A long "
         "text A long text A long text A long text (ALICE,MEMBER01,KEN)\r\n" +
         kEnd,
     {"1:9: \")\" is dropped outside a list: the script gets A[1] = \"^_^\"; "
      "write it without \")\"",
      "1:125: the line has 169 characters, and the tool reads 127 bytes at a "
      "time, each part as a line of its own: \"MEMBER13\" is cut in two, and "
      "\"BER13,MEMBER14,MEMBER15,MEMBER16...\" gives a command of its own, "
      "gosub BER13; write at most 126 bytes on a line (a list can go over two "
      "commands)",
      "2:1: bbs. ends in \".\", which the tool keeps in the command word: the "
      "script gets gosub bbs., not gosub bbs; write the word without \".\"",
      "2:13: the text loses its blanks, commas and slashes: the script gets "
      "D[0] = \"AlongtextAlongtextA\"; write the text without them",
      "2:38: a zero byte (<00>) ends the line for the tool: \"long text A long "
      "text A long tex...\" is lost; remove the zero byte",
      "2:128: the line has 164 characters, and the tool reads 127 bytes at a "
      "time, each part as a line of its own: \"text A long text "
      "(ALICE,MEMBER01...\" gives a command of its own, gosub text, which "
      "gets the list; the first part calls gosub bbs., not gosub bbsSL; write "
      "at most 126 bytes on a line (a list can go over two commands)"}},
};
// clang-format on

// The console of a check of `text`, with or without the fast path for
// the lines that both readings read alike.
std::string console_of(const std::string& text, bool plain_path_only) {
  MemoryHost host;
  host.files["CMD"] = text;
  run_checker_on(host, {"CMD"}, false, nullptr, nullptr, plain_path_only);
  return host.console;
}

// A random command line of the pieces that users write, the ordinary ones
// most often: the fast path must find what the full comparison finds.
std::string random_line(std::mt19937& random) {
  static const char* const kLeads[] = {"", "", "", "", " ", "#", "\t", " # "};
  static const char* const kCommands[] = {
      "FORUM",
      "forum",
      "MAIL",
      "Mail",
      "SIG",
      "SIGN",
      "EXIT",
      "OFF",
      "QUIT",
      "IN",
      "INBOX",
      "SEND",
      "SENDS",
      "BBS",
      "BBSLIST",
      "CLUB",
      "KAIGI",
      "OLT",
      "CIRCLE",
      "DOWNLOAD",
      "X",
      "Club.",
      "EXIT.",
      "A#B",
      ";",
      "'",
      "(",
      "-",
      "a",
      "\x82\xa0",
      "FO\x81\x40RUM",
      "OFF!",
      ""};  // "": a line of leads alone, or a word as the command
  static const char* const kAnyBytes =
      "\x01\t\n;'#()-,/.:!?\"\x7f\x80\x81\x9f\xa0\xe0\xff";
  static const char* const kWords[] = {
      "READ",  "UP",   "tl",      "DATA.DAT", "A.B",      "x",   "#",
      "##",    "#5",   "B!",      "NEWS",     "-text",    "-",   "-a-b",
      "-x(y)", "--",   "\"A B\"", "\x82\xa0", "\x81\x40", "a;b", "it's",
      "X(Y)",  "Y)",   "(Z",      "1",        "\t",       "\r",  "x.:",
      "a\nb",  "Why?", ""};  // "": a zero byte
  static const char* const kSeparators[] = {" ", " ",  " ",  " ", "  ", ",",
                                            "/", ", ", " (", ")", " ,", "\t"};
  std::string line = kLeads[random() % 8];
  line += kCommands[random() % (sizeof kCommands / sizeof *kCommands)];
  int words = (int)(random() % 7);
  for (int i = 0; i < words; ++i) {
    line += kSeparators[random() % (sizeof kSeparators / sizeof *kSeparators)];
    const char* word = kWords[random() % (sizeof kWords / sizeof *kWords)];
    line += *word != 0 ? std::string(word) : std::string(1, '\0');
  }
  if (random() % 8 == 0)
    line += random() % 2 ? " #" : " ";
  if (random() % 40 == 0)
    line += " " + std::string(100 + random() % 40, 'x');
  // A comment behind the line, of any bytes but the zero byte.
  if (random() % 16 == 0) {
    line += random() % 2 ? ";" : " '";
    for (int n = (int)(random() % 12); n > 0; --n)
      line += kAnyBytes[random() % 23];
  }
  return line;
}

TEST(CheckerTest, TheFastPathFindsWhatTheComparisonFinds) {
  std::mt19937 random(30);
  for (int i = 0; i < 20000; ++i) {
    std::string text =
        random_line(random) + "\r\n" + random_line(random) + "\r\nEXIT\r\n";
    SCOPED_TRACE(::testing::PrintToString(text));
    ASSERT_EQ(console_of(text, false), console_of(text, true));
  }
}

TEST(CheckerTest, FileTable) {
  for (const FileCase& c : kFileCases) {
    SCOPED_TRACE(c.what);
    int status;
    EXPECT_EQ(findings_of(c.text, &status), c.findings);
    EXPECT_EQ(status, c.findings.empty() ? 0 : 1);
  }
}

}  // namespace

namespace {

// Shift-JIS: 花子 (89D4 8E71), 、 (8141), 次郎 (8E9F 9859), and the
// full-width blank (8140).
const std::string kHanako = "\x89\xd4\x8e\x71";
const std::string kJiro = "\x8e\x9f\x98\x59";
const std::string kWideComma = "\x81\x41";
const std::string kWideBlank = "\x81\x40";

TEST(CheckerTest, DoubleByteText) {
  int status;
  // The full-width comma is no separator, and a double-byte character is
  // one column.
  EXPECT_EQ(
      findings_of("MAIL SEND (" + kHanako + kWideComma + kJiro + ")\r\n" + kEnd,
                  &status),
      std::vector<std::string>{"1:14: \"" + kWideComma +
                               "\" is no separator: the script "
                               "gets B[0] = \"" +
                               kHanako + kWideComma + kJiro +
                               "\"; write "
                               "a blank or a comma"});
  EXPECT_EQ(findings_of("SIG" + kWideBlank + "TARO\r\n" + kEnd, &status),
            std::vector<std::string>{"1:4: \"" + kWideBlank +
                                     "\" is no separator: the script gets "
                                     "SG = \"\"; write a blank or a comma"});
  EXPECT_EQ(findings_of("MAIL SEND -" + kHanako + " (" + kJiro + ")\r\n" + kEnd,
                        &status),
            std::vector<std::string>{});
  // A full-width blank inside SIG's name or the text is part of it; among
  // the words it separates nothing, and one finding says what they give.
  const std::string yamada =
      "\x8eR\x93"
      "c" +
      kWideBlank + "\x91\xbe\x98\x59";
  EXPECT_EQ(
      findings_of("SIG " + yamada + "\r\nMAIL SEND -" + yamada + "\r\n" + kEnd,
                  &status),
      std::vector<std::string>{});
  EXPECT_EQ(findings_of("FORUM READ " + yamada + "\r\n" + kEnd, &status),
            std::vector<std::string>{"1:14: \"" + kWideBlank +
                                     "\" is no separator: the script "
                                     "gets A[2] = \"" +
                                     yamada + "\"; write a blank or a comma"});
  // Behind a byte order mark no finding names an empty field.
  EXPECT_EQ(findings_of("\xef\xbb\xbfSIG " + yamada + "\r\n" + kEnd, &status),
            std::vector<std::string>{
                "1:1: the file begins with a UTF-8 byte order mark, which the "
                "tool takes for part of the command word: the script gets "
                "gosub <EF BB BF>SIG; save the file without it"});
  // Where DOS gives no double-byte set, those bytes are characters of
  // their own and separate nothing.
  LeadByteTable single_byte = {};
  std::string marked = "MAIL " + kHanako + " #X\r\n";
  EXPECT_EQ(findings_of(marked + kEnd, &status)[0].substr(0, 5), "1:9: ");
  EXPECT_EQ(findings_of("MAIL SEND (" + kHanako + kWideComma + kJiro + ")\r\n" +
                            marked + kEnd,
                        &status, &single_byte),
            std::vector<std::string>{
                "2:11: \"#\" marks the line: a conversion translates it, but "
                "\"-ATO\" deletes it; put \"#\" first to mark it, else leave "
                "it out"});
}

TEST(CheckerTest, ACutThroughADoubleByteCharacter) {
  int status;
  std::string line = "FORUM " + std::string(120, 'x') + kHanako + kHanako;
  std::string rest = line.substr(127);  // from the second byte of 花 on
  EXPECT_EQ(findings_of(line + "\r\n" + kEnd, &status),
            std::vector<std::string>{
                "1:7: the line has 130 characters, and the tool reads 127 "
                "bytes at a time, each part as a line of its own: a "
                "double-byte character is cut in two, and \"" +
                rest + "\" gives a command of its own, gosub " + rest +
                "; write at most 126 bytes on a line (a list can go over two "
                "commands)"});
}

// 次 (8E 9F) ends the first piece: its second byte is a lead byte's value,
// and the character ends there, so the cut falls between characters, and
// the line has one character fewer than bytes.
TEST(CheckerTest, ACutRightBehindADoubleByteCharacter) {
  int status;
  const std::string next = kJiro.substr(0, 2);
  std::string word = std::string(120, 'A') + next + "BCD";
  EXPECT_EQ(findings_of("SEND " + word + "\r\n" + kEnd, &status),
            std::vector<std::string>{
                "1:6: the line has 129 characters, and the tool reads 127 "
                "bytes at a time, each part as a line of its own: \"" +
                word +
                "\" is cut in two, and \"BCD\" gives a command of its own, "
                "gosub BCD; write at most 126 bytes on a line (a list can go "
                "over two commands)"});
}

// The longest scripts that one piece gives fit a capture: 63 words, or a
// list of 61; the plain reading, which writes the same lines, finds them
// as the tool writes them.
TEST(CheckerTest, TheLongestScriptsOfAPieceFitACapture) {
  std::string words = "X";
  while (words.size() < 125)
    words += " a";
  std::string list = "X (a";
  while (list.size() < 124)
    list += ",a";
  for (const std::string& line : {words, list + ")"}) {
    SCOPED_TRACE(line);
    ScriptCapture capture;
    CaptureBuffer buffer;
    capture.target = &buffer;
    TextStream script;
    init_stream(script);
    CommandFields fields;
    std::string piece = line + "\n";
    ASSERT_EQ(tokenize_line(piece.c_str(), fields), 0);
    ASSERT_EQ(open_for_writing(script, capture, "script"), 0);
    translate_line(fields, script);
    EXPECT_EQ(close_file(script), 0);
    EXPECT_GT(buffer.count, 750);
    int status;
    EXPECT_EQ(findings_of(line + "\r\n" + kEnd, &status),
              std::vector<std::string>{});
  }
}

TEST(CheckerTest, NoMessageHoldsARawControlByte) {
  int status;
  std::vector<std::string> findings = findings_of(
      "DOWNLOAD A\x01"
      "B\x7f/C-\x1b"
      "D\r\nFORUM\tX\x0c\r\n" +
          kEnd,
      &status);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0],
            "1:16: \"-\" starts the text in the middle of a word: the script "
            "gets A[2] = \"C\" and D[0] = \"<1B>D\"; a word cannot hold \"-\", "
            "so write it without one");
  EXPECT_EQ(
      findings[1],
      "2:6: a tab is no separator: the script gets gosub FORUM<TAB>X<0C>; "
      "write a blank (or nothing at the line's end)");
}

TEST(CheckerTest, UnreadableFilesAreNamedAndGiveStatus2) {
  MemoryHost host;
  host.files["GOOD"] = kEnd;
  host.files["BAD"] = "FORUM\r\n";
  host.files["FAULTY"] = kEnd;
  host.inject(kFailReads, "FAULTY");
  EXPECT_EQ(run_checker_on(host, {"GOOD", "MISSING", "BAD", "FAULTY"}), 2);
  EXPECT_EQ(host.console,
            "MISSING: file not found\n"
            "BAD:1:1: no end command (EXIT, OFF or QUIT): the script gets no "
            "OWARI line; end the file with one\n"
            "FAULTY: file read error\n");
}

// The text behind a Ctrl-Z is counted in a second reading of the file. A
// failure there (its open, a read, its close) leaves the count unknown:
// the file is reported as unread, not passed as though nothing followed.
TEST(CheckerTest, AFailedSecondReadingAfterACtrlZIsAReadError) {
  // Fails one call of the second reading of the file, as `fault` says.
  struct SecondReadingFails : MemoryHost {
    HostFault fault = kNoFault;
    int opens = 0;
    HostHandle second = kNoHandle;
    HostHandle open_existing(const char* name, OpenWait wait) override {
      if (++opens == 2 && fault == kRefuseReadOpen)
        return kNoHandle;
      HostHandle handle = MemoryHost::open_existing(name, wait);
      if (opens == 2)
        second = handle;
      return handle;
    }
    int read_bytes(HostHandle handle, char* buffer, int capacity) override {
      if (handle == second && fault == kFailReads)
        return -1;
      return MemoryHost::read_bytes(handle, buffer, capacity);
    }
    int close_handle(HostHandle handle) override {
      int status = MemoryHost::close_handle(handle);
      return handle == second && fault == kFailReadCloses ? -1 : status;
    }
  };
  const std::string text = "FORUM\tX\r\n" + kEnd +
                           "\x1a"
                           "MAIL READ\r\n";
  // The findings before it stay.
  const std::string tab =
      "CMD:1:6: a tab is no separator: the script gets gosub FORUM<TAB>X; "
      "write a blank (or nothing at the line's end)\n";
  const std::string hidden =
      "CMD:3:1: a Ctrl-Z (<1A>) ends the text here: the 9 characters after "
      "it are not translated; remove it\n";
  struct FaultCase {
    HostFault fault;
    int status;
    std::string console;
  };
  // clang-format off
  const FaultCase cases[] = {
      {kNoFault, 1, tab + hidden},
      {kRefuseReadOpen, 2, tab + "CMD: file read error\n"},
      {kFailReads, 2, tab + "CMD: file read error\n"},
      {kFailReadCloses, 2, tab + "CMD: file read error\n"},
  };
  // clang-format on
  for (const FaultCase& c : cases) {
    SecondReadingFails host;
    host.fault = c.fault;
    host.files["CMD"] = text;
    EXPECT_EQ(run_checker_on(host, {"CMD"}), c.status) << c.fault;
    EXPECT_EQ(host.console, c.console) << c.fault;
    EXPECT_EQ(host.opens, 2) << c.fault;
  }
}

TEST(CheckerTest, StatusIsTheWorstOfAllFiles) {
  MemoryHost host;
  host.files["GOOD"] = kEnd;
  host.files["BAD"] = "FORUM\r\n";
  EXPECT_EQ(run_checker_on(host, {"GOOD"}), 0);
  EXPECT_EQ(run_checker_on(host, {"BAD", "GOOD"}), 1);
  EXPECT_EQ(host.console.find("GOOD"), std::string::npos);
}

TEST(CheckerTest, FindingsEndInCrLfOnDosAndWindows) {
  MemoryHost host;
  host.files["BAD"] = "FORUM\r\n";
  EXPECT_EQ(run_checker_on(host, {"BAD", "NONE"}, true), 2);
  EXPECT_EQ(host.console,
            "BAD:1:1: no end command (EXIT, OFF or QUIT): the script gets no "
            "OWARI line; end the file with one\r\n"
            "NONE: file not found\r\n");
}

TEST(CheckerTest, FindingsThatCannotBeWrittenGiveStatus2) {
  // The in-memory console takes every write; this one refuses them.
  struct RefusingHost : MemoryHost {
    int write_bytes(HostHandle handle, const char* bytes, int count) override {
      if (handle == kMemoryConsole)
        return -1;
      return MemoryHost::write_bytes(handle, bytes, count);
    }
  } refusing;
  refusing.files["BAD"] = "FORUM\r\n";
  refusing.files["GOOD"] = kEnd;
  EXPECT_EQ(run_checker_on(refusing, {"BAD"}), 2);
  EXPECT_EQ(run_checker_on(refusing, {"GOOD"}), 0);
}

struct ArgumentCase {
  std::vector<std::string> arguments;
  bool dos;
  int status;
  const char* first_line;  // of the output
};

TEST(CheckerTest, HelpVersionAndUsage) {
  // clang-format off
  const ArgumentCase cases[] = {
      {{}, false, 2, "usage: cmd2chk [--calls] [--header header] file ..."},
      {{"--calls"}, false, 2, "usage: cmd2chk [--calls] [--header header] file ..."},
      {{"--help"}, false, 0, "usage: cmd2chk [--calls] [--header header] file ..."},
      {{"--HELP"}, true, 0, "usage: cmd2chk [--calls] [--header header] file ..."},
      {{"/?"}, true, 0, "usage: cmd2chk [--calls] [--header header] file ..."},
      {{"/?"}, false, 2, "/?: file not found"},
      {{"--version"}, false, 0, "cmd2chk " CMD2CHK_VERSION},
      {{"--version", "--help"}, false, 2, "--version: file not found"},
  };
  // clang-format on
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
    MemoryHost host;
    EXPECT_EQ(run_checker_on(host, c.arguments, c.dos), c.status);
    std::vector<std::string> lines =
        console_lines(host.console, c.dos ? "\r\n" : "\n");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.first_line);
  }
}

// Matches every name of a MemoryHost that begins with the pattern's text
// before its first "*" or "?", in the order of a list, as a host's find
// functions do.
class ListMatcher : public NameMatcher {
 public:
  explicit ListMatcher(std::vector<std::string> names) : names_(names) {}
  bool first_match(const char* pattern, char* name, int capacity) override {
    prefix_ = std::string(pattern).substr(
        0, std::string(pattern).find_first_of("*?"));
    next_ = 0;
    return next_match(name, capacity);
  }
  bool next_match(char* name, int capacity) override {
    for (; next_ < names_.size(); ++next_) {
      if (names_[next_].rfind(prefix_, 0) == 0) {
        snprintf(name, (size_t)capacity, "%s", names_[next_++].c_str());
        return true;
      }
    }
    return false;
  }

 private:
  std::vector<std::string> names_;
  std::string prefix_;
  size_t next_ = 0;
};

// Options stand anywhere among the files, as whole words, up to "--".
TEST(CheckerTest, OptionsWhereverTheyStand) {
  struct OptionCase {
    std::vector<std::string> arguments;
    int status;
    const char* output;
  };
  // clang-format off
  const OptionCase cases[] = {
      {{"K.TXT", "--calls"}, 0, "K.TXT:1:1: gosub FORUM\n"},
      {{"--CALLS", "K.TXT"}, 0, "K.TXT:1:1: gosub FORUM\n"},
      {{"--callsX", "K.TXT"}, 2, "--callsX: file not found\n"},
      {{"--call", "K.TXT"}, 2, "--call: file not found\n"},
      {{"--", "--calls"}, 0, ""},
      {{"--calls", "--", "--calls"}, 0, "--calls:1:1: gosub FORUM\n"},
      {{"--", "--"}, 2, "--: file not found\n"},
      {{"--help", "K.TXT"}, 2, "--help: file not found\n"},
  };
  // clang-format on
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    MemoryHost host;
    host.files["K.TXT"] = "FORUM\r\n" + kEnd;
    host.files["--calls"] = "FORUM\r\n" + kEnd;
    EXPECT_EQ(run_checker_on(host, c.arguments), c.status);
    EXPECT_EQ(host.console, c.output);
  }
  const char* usage =
      "usage: cmd2chk [--calls] [--header header] file ...\nmanual: man "
      "cmd2chk\n";
  for (const std::vector<std::string>& alone : {std::vector<std::string>{"--"},
                                                {"--header"},
                                                {"K.TXT", "--header"},
                                                {"--calls", "--"}}) {
    MemoryHost host;
    host.files["K.TXT"] = kEnd;
    auto context = std::make_unique<CheckContext>();
    init_check_context(*context, host);
    context->conventions.manual_place = "man %s";
    std::vector<const char*> argv = {"cmd2chk"};
    for (const std::string& argument : alone)
      argv.push_back(argument.c_str());
    EXPECT_EQ(run_checker(*context, (int)argv.size(), argv.data()), 2);
    EXPECT_EQ(host.console, usage);
  }
}

// A header reaches the script as it stands, but for the text rules of the
// copy; those are its findings, in the order of their places.
TEST(CheckerTest, HeaderTable) {
  struct HeaderCase {
    const char* what;
    std::string text;
    std::vector<std::string> findings;  // "H:" left off
  };
  // clang-format off
  const HeaderCase cases[] = {
      {"a header as the copy leaves it", "A = 1\r\nB = 2\n", {}},
      {"an empty header", "", {}},
      {"a Ctrl-Z with only line ends after it", "A = 1\r\n\x1a\r\n", {}},
      {"a last line without a line end", "A = 1\r\nreturn",
       {"2:7: the last line has no line end: the first line of the body runs "
        "on behind it in the script; end the line with a line end"}},
      {"a Ctrl-Z hides the rest", "A = 1\r\n\x1a" "B = 2\r\n\x82\xa0\r\n",
       {"2:1: a Ctrl-Z (<1A>) ends the text here: the 6 characters after it "
        "do not reach the script; remove it"}},
      {"lone CRs, a double-byte character, a Ctrl-Z inside a line",
       "A\x82\xa0 = 1\rB = 2\r\nC\r\rD\x1a" "EF",
       {"1:7: a CR without a line feed ends no line: the script gets it "
        "inside the line as it stands; save the file with CR LF line ends",
        "2:2: a CR without a line feed ends no line: the script gets it "
        "inside the line as it stands; save the file with CR LF line ends",
        "2:3: a CR without a line feed ends no line: the script gets it "
        "inside the line as it stands; save the file with CR LF line ends",
        "2:5: the last line has no line end: the first line of the body runs "
        "on behind it in the script; end the line with a line end",
        "2:5: a Ctrl-Z (<1A>) ends the text here: the 2 characters after it "
        "do not reach the script; remove it"}},
      {"a CR at the very end", "A = 1\r",
       {"1:6: a CR without a line feed ends no line: the script gets it "
        "inside the line as it stands; save the file with CR LF line ends",
        "1:7: the last line has no line end: the first line of the body runs "
        "on behind it in the script; end the line with a line end"}},
  };
  // clang-format on
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryHost host;
    host.files["H"] = c.text;
    EXPECT_EQ(run_checker_on(host, {"--header", "H"}),
              c.findings.empty() ? 0 : 1);
    std::vector<std::string> findings;
    for (const std::string& line : console_lines(host.console)) {
      EXPECT_EQ(line.rfind("H:", 0), 0u) << line;
      findings.push_back(line.substr(2));
    }
    EXPECT_EQ(findings, c.findings);
    EXPECT_EQ(host.files["H"], c.text) << "the header was changed";
  }
}

// Headers and command files are checked in the order named, each header
// named by its own "--header", with the statuses of command files.
TEST(CheckerTest, HeadersAmongCommandFiles) {
  MemoryHost host;
  host.files["H1"] = "A = 1";
  host.files["H2"] = "B = 2\r\n";
  host.files["K"] = "FORUM\r\n";
  host.files["BAD"] = "C = 3\r\n";
  host.inject(kFailReads, "BAD");
  EXPECT_EQ(run_checker_on(host, {"--header", "H1", "K", "--header", "H2",
                                  "--header", "NONE", "--header", "BAD"}),
            2);
  EXPECT_EQ(host.console,
            "H1:1:6: the last line has no line end: the first line of the body "
            "runs on behind it in the script; end the line with a line end\n"
            "K:1:1: no end command (EXIT, OFF or QUIT): the script gets no "
            "OWARI line; end the file with one\n"
            "NONE: file not found\n"
            "BAD: file read error\n");
  MemoryHost clean;
  clean.files["H"] = "A = 1\r\n";
  EXPECT_EQ(run_checker_on(clean, {"--header", "H"}), 0);
  EXPECT_EQ(clean.console, "");
  // With wildcards on DOS and Windows, as for command files.
  MemoryHost wild;
  wild.files["H1.TXT"] = "A\r\n";
  wild.files["H2.TXT"] = "B";
  ListMatcher matcher({"H1.TXT", "H2.TXT"});
  EXPECT_EQ(run_checker_on(wild, {"--header", "H*"}, true, &matcher), 1);
  EXPECT_EQ(wild.console,
            "H2.TXT:1:2: the last line has no line end: the first line of the "
            "body runs on behind it in the script; end the line with a line "
            "end\r\n");
}

TEST(CheckerTest, UsageInTheHostsForm) {
  struct UsageCase {
    std::vector<std::string> arguments;
    bool dos;
    int status;
    const char* output;
  };
  const char* posix =
      "usage: cmd2chk [--calls] [--header header] file ...\nmanual: man "
      "cmd2chk\n";
  const char* dos =
      "usage: cmd2chk [--calls] [--header header] file ...\r\nmanual: "
      "CMD2CHK.TXT\r\n";
  // clang-format off
  const UsageCase cases[] = {
      {{"--help"}, false, 0, posix},
      {{"/?"}, true, 0, dos},
      {{}, false, 2, posix},
      {{"--calls"}, true, 2, dos},
      {{"--version"}, true, 0, "cmd2chk " CMD2CHK_VERSION "\r\n"},
  };
  // clang-format on
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
    std::vector<const char*> argv = {"cmd2chk"};
    for (const std::string& argument : c.arguments)
      argv.push_back(argument.c_str());
    MemoryHost host;
    auto context = std::make_unique<CheckContext>();
    init_check_context(*context, host);
    context->conventions.dos_conventions = c.dos;
    context->conventions.manual_place = c.dos ? "%s.TXT" : "man %s";
    EXPECT_EQ(run_checker(*context, (int)argv.size(), argv.data()), c.status);
    EXPECT_EQ(host.console, c.output);
  }
}

TEST(CheckerTest, WildcardsAreExpandedInTheHostsOrder) {
  MemoryHost host;
  host.files["B.TXT"] = "FORUM\r\n";
  host.files["A.TXT"] = "MAIL\r\n";
  host.files["C.DAT"] = kEnd;
  ListMatcher matcher({"B.TXT", "C.DAT", "A.TXT"});
  EXPECT_EQ(run_checker_on(host, {"*.*", "X*", "C.DAT"}, true, &matcher), 2);
  EXPECT_EQ(host.console,
            "B.TXT:1:1: no end command (EXIT, OFF or QUIT): the script gets "
            "no OWARI line; end the file with one\r\n"
            "A.TXT:1:1: no end command (EXIT, OFF or QUIT): the script gets "
            "no OWARI line; end the file with one\r\n"
            "X*: no file matches\r\n");
  // "?" is a wildcard too.
  MemoryHost question;
  question.files["C1.TXT"] = "FORUM\r\n";
  question.files["C2.TXT"] = "MAIL\r\n";
  ListMatcher both({"C1.TXT", "C2.TXT"});
  EXPECT_EQ(run_checker_on(question, {"C?.TXT"}, true, &both), 1);
  EXPECT_EQ(question.console,
            "C1.TXT:1:1: no end command (EXIT, OFF or QUIT): the script gets "
            "no OWARI line; end the file with one\r\n"
            "C2.TXT:1:1: no end command (EXIT, OFF or QUIT): the script gets "
            "no OWARI line; end the file with one\r\n");
  // Without a matcher (POSIX, where the shell expands) a "*" is a name.
  MemoryHost posix;
  EXPECT_EQ(run_checker_on(posix, {"*.*"}), 2);
  EXPECT_EQ(posix.console, "*.*: file not found\n");
}

TEST(CheckerTest, WritesNoFile) {
  MemoryHost host;
  host.files["CMD"] = "MAIL SEND (A, B)\r\nOFFLINE\r\nX\r\n\x1aZ";
  run_checker_on(host, {"CMD"});
  run_checker_on(host, {"--calls", "CMD"});
  for (const std::string& call : host.calls)
    EXPECT_TRUE(call == "read CMD" || call == "close CMD") << call;
  EXPECT_EQ(host.files.size(), 1u);
}

TEST(CheckerTest, CallsShowWhatEachSubroutineSees) {
  MemoryHost host;
  host.files["CMD"] =
      "SIG TARO\r\n"
      "MAIL SEND -Hi (HANAKO,SHOGI)\r\n"
      "; a comment\r\n"
      "FORUM UP x\r\n"
      "MAIL SEND (A, B)\r\n"
      "EXIT\r\n";
  EXPECT_EQ(run_checker_on(host, {"--calls", "CMD"}), 1);
  EXPECT_EQ(host.console,
            "CMD:2:1: gosub MAILSL\n"
            "  A[1] = \"SEND\"\n"
            "  B[0] = \"HANAKO\"\n"
            "  B[1] = \"SHOGI\"\n"
            "  D[0] = \"Hi\"\n"
            "  SG = \"TARO\" (from line 1)\n"
            "CMD:4:1: gosub FORUMUP\n"
            "  A[1] = \"SEND\" (from line 2)\n"
            "  A[2] = \"x\"\n"
            "  B[0] = \"HANAKO\" (from line 2)\n"
            "  B[1] = \"SHOGI\" (from line 2)\n"
            "  D[0] = \"Hi\" (from line 2)\n"
            "  SG = \"TARO\" (from line 1)\n"
            "CMD:5:1: gosub MAILSL\n"
            "  A[1] = \"SEND\"\n"
            "  A[2] = \"x\" (from line 4)\n"
            "  B[0] = \"A\"\n"
            "  B[1] = \"SHOGI\" (from line 2)\n"
            "  D[0] = \"Hi\" (from line 2)\n"
            "  SG = \"TARO\" (from line 1)\n"
            "CMD:5:13: \", \" leaves an empty word: B is not passed; write "
            "(A,B)\n");
}

// Values are kept whole however many there are: lines that leave every A
// and B word with the longest value a piece can give it. The script gets
// a list up to its first empty word, so the line that sets word k sets the
// words before it too; the later lines set fewer.
TEST(CheckerTest, CallsKeepEveryValue) {
  std::string text;
  for (int k = 63; k >= 1; --k) {
    std::string words;
    for (int j = 1; j < k; ++j)
      words += "a,";
    text += "X," + words + std::string(127 - 2 * k, 'a' + k % 26) + "\r\n";
  }
  for (int k = 62; k >= 0; --k) {
    std::string words;
    for (int j = 0; j < k; ++j)
      words += "b,";
    text += "X(" + words + std::string(125 - 2 * k, 'A' + k % 26) + "\r\n";
  }
  text += "MAIL -" + std::string(121, 'd') + "\r\nSIG " +
          std::string(123, 's') + "\r\nY \r\n" + kEnd;
  MemoryHost host;
  host.files["CMD"] = text;
  run_checker_on(host, {"--calls", "CMD"});
  size_t last = host.console.rfind("gosub Y\n");
  ASSERT_NE(last, std::string::npos);
  std::string listing = host.console.substr(last);
  for (int k = 1; k <= 63; ++k) {
    EXPECT_NE(listing.find("  A[" + std::to_string(k) + "] = \"" +
                           std::string(127 - 2 * k, 'a' + k % 26) + "\""),
              std::string::npos)
        << k;
  }
  for (int k = 0; k <= 62; ++k) {
    EXPECT_NE(listing.find("  B[" + std::to_string(k) + "] = \"" +
                           std::string(125 - 2 * k, 'A' + k % 26) + "\""),
              std::string::npos)
        << k;
  }
  EXPECT_NE(listing.find("  D[0] = \"" + std::string(121, 'd') + "\""),
            std::string::npos);
  EXPECT_NE(listing.find("  SG = \"" + std::string(123, 's') + "\""),
            std::string::npos);
}

}  // namespace
