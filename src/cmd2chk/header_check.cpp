#include "cmd2chk/header_check.h"

#include "dostext/dos_text.h"

namespace {

// Where the reading of a header stands.
struct HeaderScan {
  int line;         // the line being read, 1 for the first
  int column;       // the column of the last character read, 0 before
  bool in_double;   // the last byte opens a double-byte character
  bool cr_pending;  // the last byte is a CR, at cr_line:cr_column
  int cr_line;
  int cr_column;
  bool line_open;  // the line being read holds a byte
  bool ended;      // a Ctrl-Z was met, at end_line:end_column
  int end_line;
  int end_column;
  int hidden;  // characters after it, line ends not counted
};

}  // namespace

static void report_lone_cr(CheckContext& context, const HeaderScan& scan) {
  begin_finding(context, scan.cr_line, scan.cr_column);
  put_text(context.out,
           "a CR without a line feed ends no line: the script gets it inside "
           "the line as it stands; save the file with CR LF line ends");
  end_finding(context);
}

// Takes in one byte of the header's text, before any Ctrl-Z.
static void follow_text_byte(CheckContext& context, HeaderScan& scan,
                             char byte) {
  if (scan.cr_pending && byte != '\n')
    report_lone_cr(context, scan);
  scan.cr_pending = false;
  if (byte == '\n') {
    ++scan.line;
    scan.column = 0;
    scan.in_double = false;
    scan.line_open = false;
    return;
  }
  scan.line_open = true;
  if (!scan.in_double)
    ++scan.column;
  scan.in_double = !scan.in_double && is_double_lead(context, byte);
  if (byte == '\r') {
    scan.cr_pending = true;
    scan.cr_line = scan.line;
    scan.cr_column = scan.column;
  }
}

// Takes in one byte behind the Ctrl-Z: its characters are counted.
static void follow_hidden_byte(CheckContext& context, HeaderScan& scan,
                               char byte) {
  if (byte == '\r' || byte == '\n' || byte == kEndOfFileMark) {
    scan.in_double = false;
    return;
  }
  if (!scan.in_double)
    ++scan.hidden;
  scan.in_double = !scan.in_double && is_double_lead(context, byte);
}

// The findings at the end of the text: a lone CR there, a last line with
// no line end, the characters a Ctrl-Z hides.
static void finish_header(CheckContext& context, const HeaderScan& scan) {
  if (scan.cr_pending)
    report_lone_cr(context, scan);
  if (scan.line_open) {
    begin_finding(context, scan.line, scan.column + 1);
    put_text(context.out,
             "the last line has no line end: the first line of the body runs "
             "on behind it in the script; end the line with a line end");
    end_finding(context);
  }
  if (scan.ended && scan.hidden > 0) {
    begin_finding(context, scan.end_line, scan.end_column);
    put_pattern(context.out,
                "a Ctrl-Z (<1A>) ends the text here: the %d characters after "
                "it do not reach the script; remove it",
                "", scan.hidden);
    end_finding(context);
  }
}

int check_header_text(CheckContext& context, HostHandle handle) {
  HeaderScan scan = {1, 0, false, false, 0, 0, false, false, 0, 0, 0};
  char chunk[256];
  int count;
  while ((count = context.host->read_bytes(handle, chunk, sizeof chunk)) > 0) {
    for (int i = 0; i < count; ++i) {
      char byte = chunk[i];
      if (scan.ended) {
        follow_hidden_byte(context, scan, byte);
      } else if (byte == kEndOfFileMark) {
        scan.ended = true;
        scan.end_line = scan.line;
        scan.end_column = scan.column + (scan.in_double ? 0 : 1);
        scan.in_double = false;
      } else {
        follow_text_byte(context, scan, byte);
      }
    }
  }
  if (count < 0)
    return -1;
  finish_header(context, scan);
  return 0;
}
