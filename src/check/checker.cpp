#include "check/checker.h"

#include "check/findings.h"
#include "check/piece_checks.h"
#include "dostext/dos_text.h"
#include "dostext/text.h"

void init_check_context(CheckContext& context, Host& host) {
  context.host = &host;
  init_stream(context.console);
  init_stream(context.command);
  init_stream(context.script);
  context.capture = 0;
  open_console(context.console, host);
}

// Starts the state of line `number`.
static void start_line(LineState& line, int number) {
  line.number = number;
  line.length = 0;
  line.pieces = 0;
  line.lone_crs = 0;
  line.has_command = false;
  line.cut_word = false;
  line.cut_double = false;
  line.in_double = false;
  line.seen_command_byte = false;
  line.leading_mark = false;
  line.hash_column = 0;
  line.open_hash = 0;
  start_mark_scan(line.mark);
  line.last_byte = 0;
}

// True for the first byte of a two-byte Shift JIS character.
static bool is_double_byte_lead(char byte) {
  unsigned char value = (unsigned char)byte;
  return (value >= 0x81 && value <= 0x9F) || (value >= 0xE0 && value <= 0xFC);
}

// Follows one byte of the line's text at `column`: CR bytes, double-byte
// characters and "#" marks behind the command word's first byte.
static void follow_byte(LineState& line, char byte, int column) {
  if (is_lone_cr_in_piece(byte))
    ++line.lone_crs;
  line.in_double = !line.in_double && is_double_byte_lead(byte);
  if (line.open_hash != 0 && line.hash_column == 0)
    line.hash_column = line.open_hash;
  line.open_hash = 0;
  if (byte == '#' && line.seen_command_byte)
    line.open_hash = column;
  if (byte == '#' && !line.seen_command_byte)
    line.leading_mark = true;
  if (byte != ' ' && byte != '\t' && byte != '#')
    line.seen_command_byte = true;
}

// True when the piece in `line` ends its line.
static bool ends_line(const PieceBuffer& line) {
  return piece_ends_line(line);
}

// Takes in the piece's bytes. A piece that continues a line was cut from
// it: the cut falls inside a word when bytes of one stand on both sides.
static void follow_piece(LineState& state, const PieceBuffer& piece) {
  int characters = piece.length - (ends_line(piece) ? 1 : 0);
  scan_piece_for_mark(state.mark, piece.text, piece.length);
  if (characters == 0)
    return;
  if (state.pieces > 0) {
    if (is_word_byte(state.last_byte) && is_word_byte(piece.text[0]))
      state.cut_word = true;
    if (state.in_double)
      state.cut_double = true;
  }
  for (int i = 0; i < characters; ++i)
    follow_byte(state, piece.text[i], state.length + i + 1);
  state.length += characters;
  state.last_byte = piece.text[characters - 1];
  ++state.pieces;
}

// A line longer than a piece is cut into pieces, each translated as a
// line of its own.
static void report_long_line(CheckContext& context) {
  const LineState& line = context.line_state;
  const char* cut = !line.cut_word ? ""
                    : line.cut_double
                        ? ", cutting a word and a double-byte character in two"
                        : ", cutting a word in two";
  report_finding(context, line.number,
                 "the line has %d characters: it is cut every 127, and each "
                 "part is translated as a line of its own%s; write at most "
                 "126 on a line",
                 cut, line.length);
}

// A CR without a line feed is no line end: lines saved with CR alone run
// together into one.
static void report_lone_crs(CheckContext& context) {
  report_finding(context, context.line_state.number,
                 "a CR without a line feed ends no line (%d found): the "
                 "lines around it are read as one; save with CR LF line ends",
                 "", context.line_state.lone_crs);
}

// A "#" behind the command word marks the line: a conversion translates
// it, but "-ATO" deletes it.
static void report_mark(CheckContext& context) {
  report_finding(context, context.line_state.number,
                 "\"#\" in column %d marks the line, and \"-ATO\" deletes "
                 "it; put \"#\" first to mark it, else leave it out",
                 "", context.line_state.hash_column);
}

// The findings that need the whole line, reported once it has ended.
static void finish_line(CheckContext& context) {
  LineState& line = context.line_state;
  if (context.file.ended && line.number > context.file.end_line) {
    if (line.has_command && context.file.lost_lines++ == 0)
      context.file.first_lost = line.number;
    return;
  }
  if (line.pieces > 1)
    report_long_line(context);
  if (line.lone_crs > 0)
    report_lone_crs(context);
  if (line.has_command && line_is_marked(line.mark) &&
      line.hash_column > 0 && !line.leading_mark)
    report_mark(context);
}

// Checks the piece just read, as the conversion would translate it.
static void check_read_piece(CheckContext& context) {
  LineState& line = context.line_state;
  int column = line.length + 1;
  follow_piece(line, context.line);
  if (context.file.ended) {
    if (piece_has_command(context))
      line.has_command = true;
    return;
  }
  if (check_piece(context, column) == 1) {
    context.file.ended = true;
    context.file.end_line = line.number;
  }
}

// Bytes after the first 0x1A of the file `name`, other 0x1A bytes not
// counted: the text that a Ctrl-Z hides. Reads the file a second time,
// byte by byte as it is on the disk; gives 0 when it cannot.
static int bytes_after_eof_mark(CheckContext& context, const char* name) {
  HostHandle handle = context.host->open_existing(name, kMayWait);
  if (handle == kNoHandle)
    return 0;
  char chunk[256];
  bool seen = false;
  int hidden = 0;
  int count;
  while ((count = context.host->read_bytes(handle, chunk, sizeof chunk)) > 0) {
    for (int i = 0; i < count; ++i) {
      if (chunk[i] == kEndOfFileMark)
        seen = true;
      else if (seen)
        ++hidden;
    }
  }
  context.host->close_handle(handle);
  return hidden;
}

// The findings about the file as a whole, once its text has ended on line
// `end_of_text`; `last_line` is the last line that holds anything.
static void finish_file(CheckContext& context, int end_of_text,
                        int last_line) {
  FileState& file = context.file;
  if (file.lost_lines > 0) {
    bool one = file.lost_lines == 1;
    begin_finding(context, file.first_lost);
    say_pattern(context, "%d line%s after the end command on line ",
                one ? "" : "s", file.lost_lines);
    say_pattern(context, "%d %s not translated; put the end command last",
                one ? "is" : "are", file.end_line);
    end_finding(context);
  }
  if (!file.ended) {
    report_finding(context, last_line,
                   "no end command (EXIT, OFF or QUIT): the script gets no "
                   "OWARI line; end the file with one",
                   "", 0);
  }
  int hidden = text_ended_at_mark(context.command)
                   ? bytes_after_eof_mark(context, file.name)
                   : 0;
  if (hidden > 0) {
    report_finding(context, end_of_text,
                   "a Ctrl-Z (byte 0x1A) ends the text here: the %d bytes "
                   "after it are not read; remove it",
                   "", hidden);
  }
}

// Reads the open command file piece by piece to its end. Gives 0, or -1
// after a read error.
static int check_text(CheckContext& context) {
  int number = 1;
  start_line(context.line_state, number);
  bool line_open = false;
  int status;
  while ((status = read_piece(context.command, context.line)) == kReadSome) {
    line_open = true;
    check_read_piece(context);
    if (ends_line(context.line)) {
      finish_line(context);
      start_line(context.line_state, ++number);
      line_open = false;
    }
  }
  if (status < 0)
    return -1;
  if (line_open)
    finish_line(context);
  finish_file(context, number,
              line_open || number == 1 ? number : number - 1);
  return 0;
}

// Prints "NAME: what" for a file that cannot be checked.
static int report_unreadable(CheckContext& context, const char* name,
                             const char* what) {
  write_text(context.console, name);
  say(context, ": ");
  say(context, what);
  say(context, "\n");
  return kCheckUnreadable;
}

// Checks one file. Gives kCheckClean, kCheckFindings, or kCheckUnreadable
// after a message naming the file.
static int check_file(CheckContext& context, const char* name) {
  FileState& file = context.file;
  file.name = name;
  file.findings = 0;
  file.ended = false;
  file.end_line = 0;
  file.lost_lines = 0;
  file.first_lost = 0;
  if (text_length(name) > kMaxNameLength)
    return report_unreadable(context, name, "file name too long");
  if (open_for_reading(context.command, *context.host, name) != 0)
    return report_unreadable(context, name, "file not found");
  int read = check_text(context);
  if (close_file(context.command) != 0 || read != 0)
    return report_unreadable(context, name, "file read error");
  return file.findings > 0 ? kCheckFindings : kCheckClean;
}

int run_checker(CheckContext& context, int count,
                const char* const* arguments) {
  // A Host has a destructor, so the capture lives here rather than in a
  // static context, which would then need the C++ runtime's exit handlers.
  ScriptCapture capture;
  context.capture = &capture;
  int status = kCheckClean;
  if (count < 2) {
    say(context, "usage: cmd2chk file ...\n");
    status = kCheckUnreadable;
  }
  for (int i = 1; i < count; ++i) {
    int file_status = check_file(context, arguments[i]);
    if (file_status > status)
      status = file_status;
  }
  flush_stream(context.console);
  context.capture = 0;
  return status;
}
