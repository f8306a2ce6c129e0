// The checker's output: standard output, buffered, written through the
// Host unchanged, so that each host gets its own line ends. Every byte that
// comes from a file is shown so that it cannot upset a terminal or an
// editor: a control byte as <CR>, <TAB>, <LF> or <1A> (its code in hex),
// and a UTF-8 byte order mark as <EF BB BF>. Each finding is a line of its
// own, "FILE:LINE:COL: message", begun and ended by the functions below.
#ifndef CMD2SCR_CMD2CHK_FINDINGS_H_
#define CMD2SCR_CMD2CHK_FINDINGS_H_

#include "platform/host.h"
#include "platform/host_limits.h"

// Bytes of findings held between host writes. A file of many findings
// writes megabytes, so a host with room for large stream buffers holds
// 32 KiB (512 bytes made a system call of every three findings); a small
// one, such as DOS, 512.
const int kOutputBufferSize = kStreamBufferSize >= 65536 ? 32768 : 512;

struct Output {
  Host* host;
  HostHandle handle;
  bool failed;  // the host refused a write; nothing more is written
  int filled;   // bytes held in `buffer`
  char buffer[kOutputBufferSize];
};

// Starts `out` on the standard output of `host`.
void open_output(Output& out, Host& host);

// Adds `count` bytes as they are.
void put_bytes(Output& out, const char* bytes, int count);

// Adds a zero-terminated text as it is.
void put_text(Output& out, const char* text);

// Adds `count` bytes from a file, each control byte and byte order mark
// shown as the header says.
void put_shown(Output& out, const char* bytes, int count);

// Adds `number` in decimal.
void put_number(Output& out, int number);

// Adds `pattern` with each "%s" replaced by `text` (shown) and each "%d"
// by `number`.
void put_pattern(Output& out, const char* pattern, const char* text,
                 int number);

// Hands what is held to the host. Gives 0, or -1 once a write has failed.
int flush_output(Output& out);

// Findings, each a line of the output, about the file being checked in
// a CheckContext (checker.h).
struct CheckContext;

// The column of the byte at `position` of the line being read, counted in
// characters from 1.
int column_at(const CheckContext& context, int position);

// True when `byte` opens a double-byte character of the files' set.
bool is_double_lead(const CheckContext& context, char byte);

// Writes "FILE:LINE:COL: " for line `line_number` of the file being
// checked, as a finding and a call of --calls begin.
void put_place(CheckContext& context, int line_number, int column);

// Starts a finding at `column` of line `line_number` of the file being
// checked ("FILE:LINE:COL: ") and counts it.
void begin_finding(CheckContext& context, int line_number, int column);

// Ends the line that begin_finding started, with the console's line end.
void end_finding(CheckContext& context);

#endif  // CMD2SCR_CMD2CHK_FINDINGS_H_
