// cmd2chk: reads command files as the tool reads them and reports each line
// that will not do what it seems to, with what the script gets instead.
// The judgements come from the tool's own tokenizer, translator and "-ATO"
// mark test; the checker only compares what they did with what the line
// looks like. Findings go to standard output, one line each, as
// "FILE:LINE: message".
#ifndef CMD2SCR_CHECK_CHECKER_H_
#define CMD2SCR_CHECK_CHECKER_H_

#include "check/script_capture.h"
#include "platform/host.h"
#include "dostext/line_mark.h"
#include "dostext/text_stream.h"
#include "translate/command_fields.h"

// Exit statuses.
const int kCheckClean = 0;       // nothing to report
const int kCheckFindings = 1;    // at least one finding
const int kCheckUnreadable = 2;  // a file could not be read, or none given

// What the checker knows about the line being read: a line may reach it in
// several pieces.
struct LineState {
  int number;          // 1 for the file's first line
  int length;          // characters so far, the line feed not counted
  int pieces;          // pieces with characters so far
  int lone_crs;        // CR bytes inside it (a CR LF is one line feed)
  bool has_command;    // its first piece gave a command word
  bool cut_word;       // a piece boundary falls inside a word
  bool cut_double;     // ... or between the two bytes of a double-byte one
  bool in_double;      // the last byte seen opens a double-byte character
  bool seen_command_byte;  // a byte other than blank, tab and "#" was seen
  bool leading_mark;   // a "#" before that byte: marked on purpose
  int hash_column;     // a "#" after that byte that is no last character
  int open_hash;       // a "#" not yet followed by anything, or 0
  LineMarkScan mark;   // the "-ATO" test over the line
  char last_byte;      // the last byte of the last piece
};

// What the checker knows about the file being read.
struct FileState {
  const char* name;
  int findings;
  bool ended;          // an end command was translated
  int end_line;        // its line
  int lost_lines;      // command lines after it
  int first_lost;      // the first of them
};

// The state of one checker process, made by the entry point and passed to
// everything.
struct CheckContext {
  Host* host;
  TextStream console;
  TextStream command;
  PieceBuffer line;
  CommandFields fields;
  CommandFields prefix_fields;  // a part of the piece split again
  ScriptCapture* capture;  // the translator's output for one piece; made
                           // by run_checker for the length of its run
  TextStream script;       // the stream on `capture`
  LineState line_state;
  FileState file;
};

// Prepares `context` on `host`, the console stream open.
void init_check_context(CheckContext& context, Host& host);

// Checks every file named in arguments 1 to count-1 in order and gives the
// exit status: the highest of every file's status, kCheckUnreadable when
// no file is named. Flushes the console before it returns.
int run_checker(CheckContext& context, int count, const char* const* arguments);

#endif  // CMD2SCR_CHECK_CHECKER_H_
