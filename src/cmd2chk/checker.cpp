#include "cmd2chk/checker.h"

#include "cmd2chk/byte_scans.h"
#include "cmd2chk/header_check.h"
#include "cmd2chk/line_check.h"
#include "common/usage.h"
#include "dostext/dos_text.h"
#include "dostext/text.h"
#include "translate/byte_classes.h"
#include "translate/script_forms.h"
#include "translate/tokenizer.h"
#include "translate/translator.h"

#ifndef CMD2CHK_VERSION
#error "the build defines CMD2CHK_VERSION, the project's version"
#endif

static const ProgramUsage kUsage = {
    "cmd2chk", "CMD2CHK",
    "usage: cmd2chk [--calls] [--header header] file ...\n",
    "cmd2chk " CMD2CHK_VERSION "\n"};

void init_check_context(CheckContext& context, Host& host) {
  context.host = &host;
  context.conventions = HostConventions{false, 0, 0};
  context.matcher = 0;
  context.lead_bytes = shift_jis_lead_bytes();
  context.list_calls = false;
  context.plain_path_only = false;
  context.capture = 0;
  open_output(context.out, host);
  init_stream(context.command);
  init_stream(context.script);
}

// The console's line end, which ends every line of output.
static const char* line_end(const CheckContext& context) {
  return context.conventions.console_line_end();
}

// Writes a whole finding at `column` of line `line_number`.
static void report_finding(CheckContext& context, int line_number, int column,
                           const char* pattern, const char* text, int number) {
  begin_finding(context, line_number, column);
  put_pattern(context.out, pattern, text, number);
  end_finding(context);
}

// -- Parts, as "-ATO" judges them -----------------------------------------

static void start_part(MarkPart& part) {
  part = MarkPart();
  start_mark_scan(part.mark);
  part.leading = true;
}

// Follows one character of the part being read, at `column`.
static void follow_part(LineState& line, char byte, int column) {
  MarkPart& part = line.part;
  if (byte == 0)
    part.after_zero = true;
  if (part.after_zero)
    return;
  // Only a "#", or the character behind one, can change the mark test's
  // state, so the others need not be fed to it.
  if (byte == '#' || part.mark.hash_last)
    scan_characters(part.mark, &byte, 1);
  bool blank = byte == ' ' || byte == '\t';
  if (part.leading) {
    if (byte == '#' && part.behind_mark_bytes && part.hash_column == 0)
      part.hash_column = column;
    else if (byte == '#')
      part.marked_first = true;
    if (blank || byte == '#')
      return;
    part.leading = false;
    part.comment = byte == ';' || byte == '\'';
    if (!part.comment)
      line.has_command = true;
  }
  if (byte == '#' && part.hash_column == 0)
    part.hash_column = column;
  if (!blank)
    part.ends_lone_hash = byte == '#' && part.space_before;
  part.space_before = blank;
}

// Ends the part being read. A part that "-ATO" deletes though its writer
// did not mark it (a "#" first, or alone at its end) is noted.
static void end_part(LineState& line) {
  MarkPart& part = line.part;
  if (line_is_marked(part.mark) && !part.marked_first && !part.ends_lone_hash &&
      line.unmeant_mark == 0) {
    line.unmeant_mark = part.hash_column;
    line.unmeant_in_comment = part.comment;
  }
  start_part(part);
}

// -- Lines ----------------------------------------------------------------

static void start_line(LineState& line, int number) {
  static_cast<LineFacts&>(line) = LineFacts();
  line.number = number;
  line.command_column = 1;
  start_part(line.part);
}

// True when the piece in `piece` ends its line.
static bool ends_line(const PieceBuffer& piece) {
  return piece_ends_line(piece);
}

#if !defined(CMD2SCR_COMPACT)
// What a byte is to follow_piece's fast path: a quiet byte is no blank,
// tab, "#", CR or zero byte and cannot open a double-byte character.
enum FollowByte : unsigned char { kStepByte, kQuietByte, kBlankOrTab };

// The step bytes are byte_scans.h's, so the run that scan finds and the
// bytes taken here are the same.
constexpr FollowByte follow_byte_of(int code) {
  return is_step_byte((char)code)      ? kStepByte
         : code == ' ' || code == '\t' ? kBlankOrTab
                                       : kQuietByte;
}

constexpr ByteTable<FollowByte> kFollowBytes = make_byte_table(follow_byte_of);

static FollowByte follow_byte(char byte) {
  return kFollowBytes.of[(unsigned char)byte];
}
#endif

// Takes in the bytes of the piece just read: keeps them, counts the
// characters, and follows the parts "-ATO" judges.
static void follow_piece(CheckContext& context) {
  LineState& line = context.line;
  const PieceBuffer& piece = context.piece;
  int count = piece.length - (ends_line(piece) ? 1 : 0);
  int first = 0;
  if (line.number == 1 && line.length == 0 && count >= 3 &&
      (unsigned char)piece.text[0] == 0xEF &&
      (unsigned char)piece.text[1] == 0xBB &&
      (unsigned char)piece.text[2] == 0xBF)
    first = line.byte_order_mark = 3;
  // The byte order mark's bytes are characters of the line for "-ATO": a
  // "#" behind them is no longer its first, and marks it as one anywhere
  // else does (a ";" behind them still makes a comment for both readings).
  for (int i = 0; i < first; ++i)
    line.bytes[i] = piece.text[i];
  if (first > 0) {
    scan_characters(line.part.mark, piece.text, first);
    line.part.behind_mark_bytes = true;
  }
  bool leading = true;
  for (int i = first; i < count; ++i) {
    char byte = piece.text[i];
    int position = line.length + i;
#if !defined(CMD2SCR_COMPACT)
    // Most bytes of a first piece change nothing but the count and the
    // last two flags of the part: what the steps below would do to them.
    // A fast path of those steps, left out of the small build for its
    // size; the tests of every build run whichever the build has, and
    // natively both (CheckContext::plain_path_only takes every byte
    // through the steps). The run of quiet bytes, blanks and tabs that
    // begins with a quiet byte is taken at once: blanks and tabs behind
    // one only say that one of them came last.
    if (line.pieces == 0 && !leading && follow_byte(byte) == kQuietByte &&
        !context.plain_path_only && !line.in_double && !line.part.leading &&
        !line.part.after_zero && !line.part.mark.hash_last) {
      int end = step_byte(piece.text, i + 1, count, kPieceBufferSize);
      __builtin_memcpy(line.bytes + position, piece.text + i,
                       (unsigned)(end - i));
      line.characters += end - i;
      line.part.ends_lone_hash = false;
      line.part.space_before = follow_byte(piece.text[end - 1]) == kBlankOrTab;
      i = end - 1;
      continue;
    }
#endif
    if (position < kLineKeep)
      line.bytes[position] = byte;
    int column = line.in_double ? line.characters : ++line.characters;
    // An ASCII byte never opens a double-byte character: no call for most.
    line.in_double = !line.in_double && (unsigned char)byte >= 0x80 &&
                     is_double_lead(context, byte);
    if (leading && !is_leading_filler(byte)) {
      line.command_column = column;
      leading = false;
    }
    if (is_lone_cr_in_piece(byte)) {
      end_part(line);
      if (line.pieces > 0 && line.rest_cr_column == 0)
        line.rest_cr_column = column;
    } else {
      follow_part(line, byte, column);
      if (line.rest_cr_column > 0 && !line.part.leading && !line.part.comment)
        line.rest_cr_command = true;
    }
    // Behind the first piece, separators and a list's ")" hold nothing
    // that the script could lose.
    if (line.pieces > 0 && byte != ' ' && byte != '\t' && byte != ',' &&
        byte != '/' && byte != ')')
      line.rest_has_text = true;
  }
  line.length += count;
  ++line.pieces;
}

// Writes what command number context.file.commands sees, for --calls:
// "FILE:LINE:COL: gosub NAME" and every variable that is set.
static void list_call(CheckContext& context, const CaptureBuffer& script) {
  const char* name;
  int length = take_script(context.calls, script.bytes, context.line.number,
                           context.file.commands, &name);
  if (length == 0)
    return;
  put_place(context, context.line.number, context.line.command_column);
  put_text(context.out, script_writer::kGosubLead.text);
  put_shown(context.out, name, length);
  put_text(context.out, line_end(context));
  list_variables(context.out, context.calls, context.file.commands,
                 line_end(context));
}

// Translates the piece just read as the tool does: into tool_script for a
// line's first piece, into stray_script for a later one.
static void translate_piece(CheckContext& context) {
  LineState& line = context.line;
  bool first = line.pieces == 1;
  CaptureBuffer& script = first ? context.tool_script : context.plain_script;
  clear_capture(script);
  if (first)
    line.first_piece = context.piece;
  // A first piece is split where follow_piece keeps it, in line.bytes, with
  // room behind it for the field scan's reads; a later one is copied first.
  // The record may hold what the plain reading stored: cleared first.
  static_assert(kLineKeep >= kSplitTextSize + kFieldReadSlack,
                "the field scan may read behind a piece in line.bytes");
  int kept = context.piece.length - (ends_line(context.piece) ? 1 : 0);
  int status;
#if !defined(CMD2SCR_COMPACT)
  if (first && kept <= kSplitTextSize) {
    clear_fields(context.fields);
    status = tokenize_piece(line.bytes, kept, context.fields);
  } else {
    status = tokenize_line(context.piece.text, context.fields);
  }
#else
  // The small build has one split, tokenize_line's, for its size.
  (void)kept;
  status = tokenize_line(context.piece.text, context.fields);
#endif
  if (status != 0 || !field_is_set(context.fields, kAWord, 0))
    return;
#if !defined(CMD2SCR_COMPACT)
  if (first) {  // for the fast path, before translate_line rewrites it
    const char* keyword = matched_keyword(context.fields);
    line.keyword_length = keyword != 0 ? text_length(keyword) : 0;
    line.signature =
        keyword != 0 &&
        texts_equal(keyword, script_writer::kSignatureKeyword.word);
    // A whole line that both readings read alike: check_line compares no
    // scripts of it, so the tool's need not be written. Only whether it
    // ends the file counts, which a whole end keyword does. A fast path of
    // the translation (native; the tests' plain path translates).
    if (ends_line(context.piece) && !context.list_calls &&
        !context.plain_path_only && reads_plainly(line)) {
      line.read_plainly = true;
      ++context.file.commands;
      if (keyword != 0 && script_writer::is_end_keyword(keyword)) {
        context.file.ended = true;
        context.file.end_line = line.number;
      }
      return;
    }
  }
#endif
  context.capture->target = &script;
  open_for_writing(context.script, *context.capture, "script");
  int ended = translate_line(context.fields, context.script);
  close_file(context.script);
  ++context.file.commands;
  if (ended == 1) {
    context.file.ended = true;
    context.file.end_line = line.number;
  }
  if (!first && line.strays++ == 0) {
    int length;
    const char* call = call_line(script.bytes, &length);
    if (length > kStrayCallSize)
      length = kStrayCallSize;
    for (int i = 0; i < length; ++i)
      line.stray_call[i] = call[i];
    line.stray_call_length = length;
  }
  if (context.list_calls)
    list_call(context, script);
}

// Counts the lines from line `from` on of the file `name` that hold a
// command for a person: a part (lines and parts end as for "-ATO", a part's
// text at a zero byte) whose first character other than blanks, tabs and
// "#" is no ";" or "'". Reads the file a second time, up to its first
// 0x1A. Gives -1 when that reading fails.
static int count_command_lines(CheckContext& context, const char* name,
                               int from) {
  HostHandle handle = context.host->open_existing(name, kMayWait);
  if (handle == kNoHandle)
    return -1;
  char chunk[256];
  int number = 1;
  bool leading = true;      // the part holds only fillers so far
  bool after_zero = false;  // a zero byte ended the part's text
  bool command = false;     // the line holds a command
  int lines = 0;
  bool ended = false;
  int count;
  while (!ended &&
         (count = context.host->read_bytes(handle, chunk, sizeof chunk)) > 0) {
    for (int i = 0; i < count && !ended; ++i) {
      char byte = chunk[i];
      if (byte == kEndOfFileMark || byte == '\n' || byte == '\r') {
        leading = true;
        after_zero = false;
        ended = byte == kEndOfFileMark;
        if (byte == '\r')  // a CR LF ends the line at its line feed
          continue;
        if (number >= from && command)
          ++lines;
        command = false;
        ++number;
        continue;
      }
      if (byte == 0)
        after_zero = true;
      if (!leading || after_zero || is_leading_filler(byte))
        continue;
      leading = false;
      command = command || (byte != ';' && byte != '\'');
    }
  }
  if (!ended && number >= from && command)
    ++lines;
  bool closed = context.host->close_handle(handle) == 0;
  return (ended || count == 0) && closed ? lines : -1;
}

// Reports the lines after the end command at the first of them, line
// `number`. Gives 0, or -1 when counting them failed.
static int report_lost_lines(CheckContext& context, int number) {
  FileState& file = context.file;
  int lost = count_command_lines(context, file.name, number);
  if (lost < 0)
    return -1;
  file.lost_lines = lost;
  file.first_lost = number;
  bool one = lost == 1;
  begin_finding(context, number, 1);
  put_pattern(context.out, "%d line%s after the end command on line ",
              one ? "" : "s", lost);
  put_pattern(context.out, "%d %s not translated; put the end command last",
              one ? "is" : "are", file.end_line);
  end_finding(context);
  return 0;
}

// The findings that need the whole line, once it has ended; `last` says
// that no line follows. Of a line after the end command only what "-ATO"
// does to it is checked, and the first with a command reports them all.
// Gives 0, or -1 when a second reading of the file failed.
static int finish_line(CheckContext& context, bool last) {
  LineState& line = context.line;
  FileState& file = context.file;
  end_part(line);
  line.after_end = file.ended && line.number > file.end_line;
  line.no_end_behind = last && !file.ended;
  if (line.after_end && line.has_command && file.lost_lines == 0 &&
      report_lost_lines(context, line.number) != 0)
    return -1;
  if (line.no_end_behind)
    file.end_reported = true;
  check_line(context);
  return 0;
}

// -- Files ----------------------------------------------------------------

// Characters after the first 0x1A of the file `name`, line ends and other
// 0x1A bytes not counted: the text that a Ctrl-Z hides. After an end
// command only the lines that hold a command count, as for the lines
// after it that are read: a comment there is neither read nor lost. Reads
// the file a second time, as it is on the disk. Gives -1 when that reading
// fails (its open, a read or its close): the count is not known, and the
// file counts as unread like one whose first reading failed.
static int characters_after_eof_mark(CheckContext& context, const char* name) {
  HostHandle handle = context.host->open_existing(name, kMayWait);
  if (handle == kNoHandle)
    return -1;
  char chunk[256];
  bool seen = false;
  bool second_byte = false;
  bool only_commands = context.file.ended;
  bool leading = true;   // the hidden line holds only fillers so far
  bool comment = false;  // ... and it is a comment
  int in_line = 0;       // characters of the hidden line
  int hidden = 0;
  int count;
  while ((count = context.host->read_bytes(handle, chunk, sizeof chunk)) > 0) {
    for (int i = 0; i < count; ++i) {
      char byte = chunk[i];
      if (byte == kEndOfFileMark) {
        seen = true;
      } else if (!seen) {
        continue;
      } else if (byte == '\r' || byte == '\n') {
        if (!only_commands || (!leading && !comment))
          hidden += in_line;
        in_line = 0;
        leading = true;
        comment = false;
        second_byte = false;
      } else {
        if (!second_byte)
          ++in_line;
        second_byte = !second_byte && is_double_lead(context, byte);
        if (leading && !is_leading_filler(byte)) {
          leading = false;
          comment = byte == ';' || byte == '\'';
        }
      }
    }
  }
  if (!only_commands || (!leading && !comment))
    hidden += in_line;
  bool closed = context.host->close_handle(handle) == 0;
  return count == 0 && closed ? hidden : -1;
}

// The findings about the file as a whole, once its text has ended in line
// `end_line` at `end_column`. Gives 0, or -1 when the text after a Ctrl-Z
// could not be read.
static int finish_file(CheckContext& context, int end_line, int end_column) {
  FileState& file = context.file;
  if (!file.ended && !file.end_reported) {  // a file with no line at all
    report_finding(context, 1, 1,
                   "no end command (EXIT, OFF or QUIT): the script gets no "
                   "OWARI line; end the file with one",
                   "", 0);
  }
  int hidden = text_ended_at_mark(context.command)
                   ? characters_after_eof_mark(context, file.name)
                   : 0;
  if (hidden < 0)
    return -1;
  if (hidden > 0) {
    report_finding(context, end_line, end_column,
                   "a Ctrl-Z (<1A>) ends the text here: the %d characters "
                   "after it are not translated; remove it",
                   "", hidden);
  }
  return 0;
}

// Reads the open command file piece by piece to its end. Gives 0, or -1
// after a read error (also one in reading what follows a Ctrl-Z).
static int check_text(CheckContext& context) {
  LineState& line = context.line;
  int number = 1;
  start_line(line, number);
  // Each piece is read before the line in front of it is finished, so that
  // the last line knows it is the last.
  int status = read_piece(context.command, context.piece);
  while (status == kReadSome) {
    follow_piece(context);
    if (!context.file.ended)
      translate_piece(context);
    bool line_ended = ends_line(context.piece);
    status = read_piece(context.command, context.piece);
    if (status < 0)
      return -1;
    if (line_ended) {
      if (finish_line(context, status != kReadSome) != 0)
        return -1;
      start_line(line, ++number);
    }
  }
  if (status < 0)
    return -1;
  bool line_open = line.pieces > 0;
  int end_column = line.characters + 1;
  if (line_open && finish_line(context, true) != 0)
    return -1;
  return finish_file(context, number, end_column);
}

// Starts the check of the file `name`: nothing read, nothing found.
static void start_file(FileState& file, const char* name) {
  file = FileState();
  file.name = name;
}

// Writes "NAME: what" for a file that cannot be checked.
static int report_unreadable(CheckContext& context, const char* name,
                             const char* what) {
  put_shown(context.out, name, text_length(name));
  put_text(context.out, ": ");
  put_text(context.out, what);
  put_text(context.out, line_end(context));
  return kCheckUnreadable;
}

// Checks one file. Gives kCheckClean, kCheckFindings, or kCheckUnreadable
// after a message naming the file.
static int check_file(CheckContext& context, const char* name) {
  FileState& file = context.file;
  start_file(file, name);
  clear_calls(context.calls);
  if (text_length(name) > kMaxNameLength)
    return report_unreadable(context, name, "file name too long");
  if (open_for_reading(context.command, *context.host, name) != 0)
    return report_unreadable(context, name, "file not found");
  int read = check_text(context);
  if (close_file(context.command) != 0 || read != 0)
    return report_unreadable(context, name, "file read error");
  return file.findings > 0 ? kCheckFindings : kCheckClean;
}

// Checks one header. Gives the statuses of check_file.
static int check_header(CheckContext& context, const char* name) {
  start_file(context.file, name);
  if (text_length(name) > kMaxNameLength)
    return report_unreadable(context, name, "file name too long");
  HostHandle handle = context.host->open_existing(name, kMayWait);
  if (handle == kNoHandle)
    return report_unreadable(context, name, "file not found");
  int read = check_header_text(context, handle);
  if (context.host->close_handle(handle) != 0 || read != 0)
    return report_unreadable(context, name, "file read error");
  return context.file.findings > 0 ? kCheckFindings : kCheckClean;
}

// Checks the file `name` as a header or as a command file.
static int check_named(CheckContext& context, const char* name, bool header) {
  return header ? check_header(context, name) : check_file(context, name);
}

// True when `name` holds "*" or "?".
static bool has_wildcard(const char* name) {
  for (; *name != 0; ++name) {
    if (*name == '*' || *name == '?')
      return true;
  }
  return false;
}

// Checks the file `argument` names, or on DOS and Windows every file that
// it matches, as a header or as a command file. Gives the highest status.
static int check_argument(CheckContext& context, const char* argument,
                          bool header) {
  if (context.matcher == 0 || !has_wildcard(argument))
    return check_named(context, argument, header);
  char* name = context.matched_name;
  if (!context.matcher->first_match(argument, name,
                                    sizeof context.matched_name))
    return report_unreadable(context, argument, "no file matches");
  int status = kCheckClean;
  do {
    int file_status = check_named(context, name, header);
    if (file_status > status)
      status = file_status;
  } while (context.matcher->next_match(name, sizeof context.matched_name));
  return status;
}

// What one argument is: options stand anywhere among the files, until
// "--", behind which every argument is a file.
enum ArgumentRole : unsigned char {
  kFileArgument,
  kCallsOption,
  kHeaderOption,  // "--header": the next argument is a header
  kOptionsEnd,    // "--"
};

static ArgumentRole argument_role(const char* argument, bool options_ended) {
  if (options_ended)
    return kFileArgument;
  if (is_option(argument, "--calls"))
    return kCallsOption;
  if (is_option(argument, "--header"))
    return kHeaderOption;
  if (argument[0] == '-' && argument[1] == '-' && argument[2] == 0)
    return kOptionsEnd;
  return kFileArgument;
}

// Reads the options: sets list_calls, and gives the number of files and
// headers named, or -1 when "--header" names none.
static int read_options(CheckContext& context, int count,
                        const char* const* arguments) {
  int files = 0;
  bool ended = false;
  for (int i = 1; i < count; ++i) {
    switch (argument_role(arguments[i], ended)) {
      case kCallsOption: context.list_calls = true; break;
      case kHeaderOption:
        if (++i == count)
          return -1;
        ++files;
        break;
      case kOptionsEnd: ended = true; break;
      case kFileArgument: ++files; break;
    }
  }
  return files;
}

// Runs the command line and gives the exit status.
static int run_arguments(CheckContext& context, int count,
                         const char* const* arguments) {
  // The usage and the version go straight to the host, ahead of anything
  // held for standard output (there is nothing yet).
  const HostConventions& conventions = context.conventions;
  int status = answer_usage_request(*context.host, conventions, kUsage, count,
                                    arguments, kCheckUnreadable);
  if (status != kRunProgram)
    return status;
  // Options alone, or "--header" with no name: the usage, as for no
  // argument.
  if (read_options(context, count, arguments) <= 0)
    return answer_usage_request(*context.host, conventions, kUsage, 1,
                                arguments, kCheckUnreadable);
  status = kCheckClean;
  bool ended = false;
  for (int i = 1; i < count; ++i) {
    int file_status = kCheckClean;
    switch (argument_role(arguments[i], ended)) {
      case kCallsOption: break;
      case kHeaderOption:
        file_status = check_argument(context, arguments[++i], true);
        break;
      case kOptionsEnd: ended = true; break;
      case kFileArgument:
        file_status = check_argument(context, arguments[i], false);
        break;
    }
    if (file_status > status)
      status = file_status;
  }
  return status;
}

int run_checker(CheckContext& context, int count,
                const char* const* arguments) {
  // A Host has a destructor, so the capture lives here rather than in a
  // static context, which would then need the C++ runtime's exit handlers.
  ScriptCapture capture;
  context.capture = &capture;
  int status = run_arguments(context, count, arguments);
  // Findings that did not reach standard output leave nothing to go by.
  if (flush_output(context.out) != 0)
    status = kCheckUnreadable;
  context.capture = 0;
  return status;
}
