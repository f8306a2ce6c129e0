#include "cmd2chk/findings.h"

#include "cmd2chk/checker.h"
#include "dostext/text.h"

void open_output(Output& out, Host& host) {
  out.host = &host;
  out.handle = host.console_output();
  out.failed = false;
  out.filled = 0;
}

int flush_output(Output& out) {
  if (!out.failed && out.filled > 0 &&
      out.host->write_bytes(out.handle, out.buffer, out.filled) != 0)
    out.failed = true;
  out.filled = 0;
  return out.failed ? -1 : 0;
}

void put_bytes(Output& out, const char* bytes, int count) {
  while (count > 0) {
    if (out.filled == kOutputBufferSize)
      flush_output(out);
    int room = kOutputBufferSize - out.filled;
    int part = count < room ? count : room;
    __builtin_memcpy(out.buffer + out.filled, bytes, (unsigned)part);
    out.filled += part;
    bytes += part;
    count -= part;
  }
}

void put_text(Output& out, const char* text) {
  put_bytes(out, text, text_length(text));
}

// The name of a control byte, or null for one shown by its code.
static const char* control_name(unsigned char byte) {
  switch (byte) {
    case '\t': return "TAB";
    case '\r': return "CR";
    case '\n': return "LF";
    default: return 0;
  }
}

// Adds "<" and the name or the two hex digits of `byte` and ">".
static void put_control(Output& out, unsigned char byte) {
  static const char kDigits[] = "0123456789ABCDEF";
  put_bytes(out, "<", 1);
  const char* name = control_name(byte);
  if (name != 0) {
    put_text(out, name);
  } else {
    put_bytes(out, &kDigits[byte >> 4], 1);
    put_bytes(out, &kDigits[byte & 15], 1);
  }
  put_bytes(out, ">", 1);
}

void put_shown(Output& out, const char* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    unsigned char byte = (unsigned char)bytes[i];
    if (byte == 0xEF && i + 2 < count && (unsigned char)bytes[i + 1] == 0xBB &&
        (unsigned char)bytes[i + 2] == 0xBF) {
      put_text(out, "<EF BB BF>");
      i += 2;
    } else if (byte < 0x20 || byte == 0x7F) {
      put_control(out, byte);
    } else {
      // The bytes shown as they are, up to the next that is not: at once,
      // but on DOS, which has no room for the code.
      int end = i + 1;
#if !defined(CMD2SCR_COMPACT)
      while (end < count && (unsigned char)bytes[end] >= 0x20 &&
             (unsigned char)bytes[end] != 0x7F &&
             (unsigned char)bytes[end] != 0xEF)
        ++end;
#endif
      put_bytes(out, bytes + i, end - i);
      i = end - 1;
    }
  }
}

void put_number(Output& out, int number) {
  char digits[kDecimalSize];
  const char* start = format_decimal(digits, number);
  // The digits end at the last byte of `digits`, its terminating zero.
  put_bytes(out, start, (int)(digits + kDecimalSize - 1 - start));
}

void put_pattern(Output& out, const char* pattern, const char* text,
                 int number) {
  const char* start = pattern;
  for (const char* at = pattern; *at != 0; ++at) {
    if (at[0] != '%' || (at[1] != 's' && at[1] != 'd'))
      continue;
    put_bytes(out, start, (int)(at - start));
    if (at[1] == 's')
      put_shown(out, text, text_length(text));
    else
      put_number(out, number);
    start = at + 2;
    ++at;
  }
  put_text(out, start);
}

bool is_double_lead(const CheckContext& context, char byte) {
  // Lead bytes are never ASCII in any double-byte set that DOS or Windows
  // gives, so most bytes need no look at the table.
  return (unsigned char)byte >= 0x80 &&
         is_lead_byte(context.lead_bytes, (unsigned char)byte);
}

int column_at(const CheckContext& context, int position) {
  const LineState& line = context.line;
  int column = 1;
  for (int at = line.byte_order_mark; at < position && at < kLineKeep;) {
    // ASCII bytes first, without a call.
    int width = (unsigned char)line.bytes[at] < 0x80 ||
                        !is_double_lead(context, line.bytes[at])
                    ? 1
                    : 2;
    if (at + width > position)
      break;
    at += width;
    ++column;
  }
  return column;
}

void put_place(CheckContext& context, int line_number, int column) {
  put_shown(context.out, context.file.name, text_length(context.file.name));
#if defined(CMD2SCR_COMPACT)
  put_pattern(context.out, ":%d:", "", line_number);  // less code
  put_pattern(context.out, "%d: ", "", column);
#else
  put_bytes(context.out, ":", 1);
  put_number(context.out, line_number);
  put_bytes(context.out, ":", 1);
  put_number(context.out, column);
  put_bytes(context.out, ": ", 2);
#endif
}

void begin_finding(CheckContext& context, int line_number, int column) {
  ++context.file.findings;
  put_place(context, line_number, column);
}

void end_finding(CheckContext& context) {
  put_text(context.out, context.conventions.console_line_end());
}
