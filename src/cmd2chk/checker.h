// cmd2chk: reads each line of a command file twice, as a person reads it
// and as the tool reads it, and reports every line whose script is not
// the one it seems to ask for, with what the script gets and what to write
// instead. The tool's reading is the tool's own tokenizer and translator;
// the plain reading is in plain_reading.h. Findings go to standard output,
// one line each, as "FILE:LINE:COL: message".
#ifndef CMD2SCR_CMD2CHK_CHECKER_H_
#define CMD2SCR_CMD2CHK_CHECKER_H_

#include "cmd2chk/calls.h"
#include "cmd2chk/findings.h"
#include "cmd2chk/plain_reading.h"
#include "cmd2chk/script_capture.h"
#include "platform/dos_names.h"
#include "platform/host.h"
#include "platform/host_limits.h"
#include "platform/name_matcher.h"
#include "platform/program.h"
#include "dostext/line_mark.h"
#include "dostext/text_stream.h"
#include "translate/command_fields.h"

// Exit statuses.
const int kCheckClean = 0;       // nothing to report
const int kCheckFindings = 1;    // at least one finding
const int kCheckUnreadable = 2;  // a file could not be read, none was
                                 // named, or the findings could not be
                                 // written

// Bytes of a line kept for its readings: the first piece and enough of the
// next to show where a long line is cut.
const int kLineKeep = 256;

// Room for the call line of the first command that a long line's later
// pieces give.
const int kStrayCallSize = 160;

// One part of a line as "-ATO" judges it: a part ends at a line feed or at
// a CR that is not followed by one, and its text at a zero byte.
struct MarkPart {
  LineMarkScan mark;       // the "-ATO" test of the part
  bool leading;            // only blanks, tabs and "#" so far
  bool marked_first;       // a "#" stood before its first other character
  bool comment;            // that character is ";" or "'"
  bool after_zero;         // a zero byte has ended its text
  bool space_before;       // the last character was a blank or a tab
  bool ends_lone_hash;     // its last character other than blanks and tabs
                           // is a "#" after a blank or a tab
  int hash_column;         // the first "#" after the leading part, or 0
  bool behind_mark_bytes;  // it begins behind a byte order mark, so no
                           // "#" is its first character
};

// What the checker knows about the line being read: a line may reach it in
// several pieces. First the small fields that most code reads, which each
// line starts afresh (start_line in checker.cpp) ...
struct LineFacts {
  int number;           // 1 for the file's first line
  int length;           // bytes, the line feed not counted
  int characters;       // characters (a double-byte one counts once)
  bool in_double;       // the last byte opens a double-byte character
  int pieces;           // pieces read
  int byte_order_mark;  // 3 when the file begins with EF BB BF, else 0
  int strays;           // commands that its later pieces gave
  bool rest_has_text;   // its later pieces hold more than separators
                        // and ")"
  int stray_call_length;
  int rest_cr_column;       // the first lone CR behind the first piece, or 0
  bool rest_cr_command;     // ... and a part behind it holds a command
  int command_column;       // the column of the last piece's command word
  int keyword_length;       // of the keyword its first piece's command word
                            // begins with for the tool, or 0 for none
  bool signature;           // ... and that keyword is SIG
  bool read_plainly;        // reads_plainly said so of it when its one
                            // piece was read (and no script was written)
  bool has_command;         // a part of it is a command for a person
  bool after_end;           // it stands after the end command
  bool no_end_behind;       // it is the last, and no end command came
  int unmeant_mark;         // the column of a "#" that makes "-ATO" delete
                            // a part not meant to be marked, or 0
  bool unmeant_in_comment;  // ... and that part is a comment
  MarkPart part;            // the part being read
};

// ... and behind them the buffers, each written before it is read.
struct LineState : LineFacts {
  char bytes[kLineKeep];            // its first kLineKeep bytes
  PieceBuffer first_piece;          // its first piece, as read_piece gave it
  char stray_call[kStrayCallSize];  // the call line of the first command
                                    // that its later pieces gave, as far
                                    // as it fits
};

// What the checker knows about the file being read.
struct FileState {
  const char* name;
  int findings;
  bool ended;         // an end command was translated
  int end_line;       // its line
  int lost_lines;     // command lines after it
  int first_lost;     // the first of them
  bool end_reported;  // the missing end command was reported
  int commands;       // commands translated so far (for --calls)
};

// The state of one checker process, made by the entry point and passed to
// everything.
struct CheckContext {
  Host* host;
  // The host's, as its entry gives them: on DOS and Windows findings end
  // in CR LF, "/?" asks for the usage, and file arguments with wildcards
  // are expanded through `matcher`; the manual's place, for the usage.
  HostConventions conventions;
  NameMatcher* matcher;
  LeadByteTable lead_bytes;  // the double-byte characters of the files
  bool list_calls;           // --calls: every call with what it sees
  // Tests: every line through the full comparison of its readings, none
  // through the fast path for the lines that read alike (line_check.cpp),
  // every byte through the plain steps of follow_piece, and the plain
  // reading's words copied, not kept as spans (plain_reading.h).
  bool plain_path_only;
  Output out;
  TextStream command;
  PieceBuffer piece;
  LineState line;
  FileState file;
  CommandFields fields;  // a piece as the tool splits it
  PlainLine plain;
  ScriptCapture* capture;     // the host that captures scripts; made by
                              // run_checker for the length of its run
  TextStream script;          // the stream on `capture`
  CaptureBuffer tool_script;  // what the tool writes for the first piece
  // What the plain reading asks for; while a line is read, what a later
  // piece gives (the line is checked once all of it is read).
  CaptureBuffer plain_script;
  CallTable calls;
  // A name that a wildcard stands for: the pattern's folder and the found
  // name may together pass the host's limit, which check_file reports.
  char matched_name[kNameSlotSize + 64];
};

// Prepares `context` on `host` with POSIX conventions and Shift-JIS as the
// double-byte set; program_main sets the host's after.
void init_check_context(CheckContext& context, Host& host);

// Runs the command line: "--help" (or "/?" on DOS and Windows) or
// "--version" alone, or the files to check in order, each header behind a
// "--header" of its own, with "--calls" anywhere among them; "--" ends the
// options. Gives the exit status: the highest of every file's status;
// kCheckUnreadable, after the usage, when no file is named.
// Flushes standard output before it returns.
int run_checker(CheckContext& context, int count, const char* const* arguments);

#endif  // CMD2SCR_CMD2CHK_CHECKER_H_
