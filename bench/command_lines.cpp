#include "command_lines.h"

#include <cstring>

namespace {

// No word here begins with, or holds, EXIT, OFF or QUIT in any case, so no
// piece of a long line can start an end command.
const char* const kAreas[] = {"FORUM",   "MAIL",    "KAIGI", "OLT",  "BBS",
                              "CIRCLE",  "CLUB",    "forum", "Mail", "club",
                              "MAILBOX", "BBSLIST", "KAIGI2"};
const char* const kTopics[] = {"PROGRAMMING", "NEWS",    "GAMES", "MUSIC",
                               "TRAVEL",      "COOKING", "PC98",  "LINUX",
                               "ANIME",       "SPORTS",  "BOOKS", "HARDWARE",
                               "READ",        "WRITE",   "LIST",  "NEW"};
const char* const kNames[] = {"ALICE",  "BOB",    "CAROL", "DAVE",  "EVE",
                              "HANAKO", "TARO",   "JIRO",  "YUKI",  "KEN",
                              "SYSOP",  "MARIKO", "AKIRA", "NAOMI", "SATOSHI"};
const char* const kFiles[] = {"MEMO.TXT",    "LOG0101.TXT",   "README.DOC",
                              "FILE01.LZH",  "TOOLS.ZIP",     "PIC0042.MAG",
                              "SRC/MAIN.C",  "DOC/INDEX.TXT", "DATA.DAT",
                              "UPDATE12.LZH"};
const char* const kCommands[] = {"DOWNLOAD", "UPLOAD", "CHAT",     "WHO",
                                 "HELP",     "TIME",   "PROFILE",  "BOARD",
                                 "MEMO",     "NEWS",   "LIBRARY",  "READ",
                                 "Download", "chat",   "TELEGRAM", "SEARCH"};
const char* const kTexts[] = {"report", "weekly",  "urgent", "draft",
                              "notice", "minutes", "reply",  "thanks"};
const char* const kComments[] = {
    "; Evening round: sign, read, answer, log off.",
    "' Lines that begin with an apostrophe are comments.",
    ";--- forum section ---", "; TODO: add the new library areas",
    "' last changed by SYSOP"};
// Shift JIS names: lead bytes 0x81-0x9F, trail bytes 0x40-0xFC; none of
// them is a separator or a mark.
const char* const kWideNames[] = {"\x93\xfa\x96\x7b", "\x89\xd4\x8e\x71",
                                  "\x91\xbe\x98\x59\x83\x5e"};

// The command, a topic, then `mark` and a note.
std::string noted_line(Random& random, const char* command, const char* mark) {
  std::string line = command;
  line += ' ';
  line += random.pick(kTopics);
  line += mark;
  line += random.pick(kTexts);
  return line;
}

}  // namespace

std::string command_line(Random& random) {
  std::string line;
  unsigned form = random.below(100);
  if (form < 4)
    return random.pick(kComments);
  if (form < 7)
    return "";
  if (form < 10) {
    line = "SIG ";
    line +=
        random.below(3) == 0 ? random.pick(kWideNames) : random.pick(kNames);
    return line;
  }
  if (form < 20) {  // an area command with UP or TL and words behind it
    line = random.pick(kAreas);
    line += random.below(2) ? " UP " : " tl ";
    line += random.pick(kTopics);
    for (unsigned i = random.below(3); i > 0; --i) {
      line += ' ';
      line += random.pick(kTopics);
    }
    return line;
  }
  if (form < 32) {  // an area command with a word list, maybe a text
    line = random.pick(kAreas);
    line += ' ';
    line += random.pick(kTopics);
    if (random.below(2)) {
      line += " -";
      line += random.pick(kTexts);
    }
    line += " (";
    for (unsigned i = 1 + random.below(4); i > 0; --i) {
      line += random.pick(kNames);
      if (i > 1)
        line += random.below(2) ? " " : ",";
    }
    line += ')';
    return line;
  }
  if (form < 44) {  // a plain area command
    line = random.pick(kAreas);
    line += ' ';
    line += random.pick(kTopics);
    return line;
  }
  if (form < 52) {  // SEND and IN, which the script knows by fixed names
    unsigned kind = random.below(4);
    if (kind == 0)
      return "INBOX";
    if (kind == 1)
      return "index";
    line = kind == 2 ? "SEND " : "send ";
    line += random.pick(kFiles);
    return line;
  }
  if (form < 62)  // a "#"-marked line, left out by -ATO
    return noted_line(random, random.pick(kAreas), " # ");
  if (form < 65)  // a comment behind the command: the line is ignored
    return noted_line(random, random.pick(kCommands), " ; ");
  if (form < 69) {  // leading blanks, tabs or number signs
    line = random.below(2) ? "  " : "\t# ";
    line += random.pick(kAreas);
    line += ' ';
    line += random.pick(kTopics);
    return line;
  }
  if (form < 70) {  // longer than one piece
    line = "DOWNLOAD";
    while (line.size() < 150 + random.below(100)) {
      line += random.below(4) ? " " : "/";
      line += random.pick(kFiles);
    }
    return line;
  }
  // Any other command, with a few words or a list.
  line = random.pick(kCommands);
  for (unsigned i = random.below(4); i > 0; --i) {
    line += random.below(3) ? " " : "/";
    line += random.pick(kFiles);
  }
  if (random.below(5) == 0) {
    line += " (";
    line += random.pick(kNames);
    line += ')';
  }
  return line;
}

namespace {

const char* const kUserTexts[] = {
    "Meeting on Saturday",
    "see you",
    "Thanks for the files",
    "Report 12",
    "Hello all",
    "No.5",
    "Done",
    "A-B test",
    "Minutes of the 3rd",
    "\x89\xef\x8b\x63\x82\xcc\x82\xa8\x92\x6d\x82\xe7\x82\xb9",
    "\x97\xb9\x89\xf0"};
const char* const kUserComments[] = {
    "; ------------------------------------------------------------",
    "; Evening round: sign in, read the new messages, answer, log off.",
    "' Lines that begin with a semicolon or an apostrophe are comments.",
    "; The forums first, then the mail, then the downloads.",
    "'   last changed by SYSOP, keep the order of the areas",
    ";"};
const char* const kUserTopics[] = {"READ",        "LIST",  "NEW",   "ALL",
                                   "PROGRAMMING", "NEWS",  "GAMES", "MUSIC",
                                   "PC98",        "TRAVEL"};

// A list of one to five names, as people write it: "(A B)", "(A,B)" or
// "(A, B)", the last of which leaves an empty word behind each comma.
std::string name_list(Random& random) {
  std::string list = "(";
  unsigned style = random.below(3);
  for (unsigned i = 1 + random.below(5); i > 0; --i) {
    list += random.pick(kNames);
    if (i > 1)
      list += style == 0 ? " " : style == 1 ? "," : ", ";
  }
  return list + ")";
}

}  // namespace

std::string user_command_line(Random& random) {
  std::string line;
  unsigned form = random.below(100);
  if (form < 6)
    return random.pick(kUserComments);
  if (form < 9)
    return "";
  if (form < 13) {
    line = "SIG ";
    line +=
        random.below(3) == 0 ? random.pick(kWideNames) : random.pick(kNames);
    return line;
  }
  if (form < 18)
    line = "\t";    // an indented block
  if (form < 30) {  // an area command with UP or TL and topics
    line += random.pick(kAreas);
    line += random.below(2) ? " UP " : " TL ";
    line += random.pick(kUserTopics);
    for (unsigned i = random.below(3); i > 0; --i) {
      line += ' ';
      line += random.pick(kUserTopics);
    }
    return line;
  }
  if (form < 48) {  // reading an area
    line += random.pick(kAreas);
    line += ' ';
    line += random.pick(kUserTopics);
    if (random.below(3) == 0) {
      line += ' ';
      line += random.pick(kUserTopics);
    }
    return line;
  }
  if (form < 64) {  // a message with a text and its addressees
    line = random.below(2) ? "MAIL SEND -" : "FORUM WRITE -";
    line += random.pick(kUserTexts);
    line += ' ';
    line += name_list(random);
    if (random.below(4) == 0)
      line += " #";  // sent once: "-ATO" takes the line out afterwards
    return line;
  }
  if (form < 71) {
    line = random.below(2) ? "KAIGI " : "CLUB ";
    return line + name_list(random);
  }
  if (form < 81) {  // files
    line = random.pick(kCommands);
    line += ' ';
    line += random.pick(kFiles);
    if (random.below(2)) {
      line += random.below(2) ? " " : ", ";
      line += random.pick(kFiles);
    }
    return line;
  }
  if (form < 86)
    return random.below(2) ? "SEND MEMO.TXT" : "INBOX";
  if (form < 90) {  // a command put off for tonight
    line = random.pick(kAreas);
    line += " READ ; not tonight";
    return line;
  }
  if (form < 92) {  // longer than one piece
    line = "DOWNLOAD";
    while (line.size() < 150 + random.below(100)) {
      line += ", ";
      line += random.pick(kFiles);
    }
    return line;
  }
  line = random.pick(kCommands);
  line += ' ';
  line += random.pick(kTopics);
  line += " -";
  line += random.pick(kUserTexts);
  return line;
}

namespace {

const char* const kShortWords[] = {
    "FORUM", "Mail",  "kaigi", "CLUB",     "bbs",     "Olt",   "READ", "list",
    "New",   "UP",    "tl",    "NEWS",     "Games",   "music", "PC98", "ALICE",
    "bob",   "Taro",  "CHAT",  "who",      "Help",    "TIME",  "memo", "Board",
    "SIG",   "inbox", "ALL",   "MEMO.TXT", "Log.lzh", "DATA"};
const char* const kShortComments[] = {"; read the news", "' mail first",
                                      "; then the forums", "' log off late"};

// Upper, lower or mixed case, as typed.
std::string typed_case(Random& random, const char* word) {
  std::string typed = word;
  unsigned style = random.below(4);
  for (char& c : typed) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter || style == 0)
      continue;
    bool upper = style == 1 || (style == 3 && random.below(2));
    c = upper ? (char)(c & ~0x20) : (char)(c | 0x20);
  }
  return typed;
}

}  // namespace

std::string short_command_line(Random& random) {
  unsigned form = random.below(100);
  if (form < 6)
    return random.pick(kShortComments);
  // A "#" before the command is skipped by a conversion; "-ATO" takes
  // out that line and the one with a "#" inside.
  std::string line = form < 10 ? "# " : "";
  unsigned wanted = 12 + random.below(13);
  unsigned words = 1 + random.below(3);
  for (unsigned i = 0; i < words && line.size() < wanted; ++i) {
    if (i > 0)
      line += ' ';
    line += typed_case(random, random.pick(kShortWords));
  }
  // 12 to 24 bytes, the mark or comment behind the command counted: a
  // short line is padded with a word, a long one cut at a word's end.
  const char* behind = form >= 10 && form < 14   ? " #1"
                       : form >= 14 && form < 17 ? " ;x"
                                                 : "";
  size_t most = 24 - std::strlen(behind);
  while (line.size() + std::strlen(behind) < 12) {
    line += ' ';
    line += random.pick(kShortWords);
  }
  while (line.size() > most) {
    size_t blank = line.rfind(' ');
    line.resize(blank == std::string::npos || blank < 12 ? most : blank);
  }
  line += behind;
  return line;
}

std::string command_file(size_t bytes) {
  Random random;
  std::string file;
  while (file.size() < bytes) {
    file += command_line(random);
    file += "\r\n";
  }
  return file;
}
