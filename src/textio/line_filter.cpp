#include "textio/line_filter.h"

#include "textio/line_mark.h"

namespace {

const char kEndOfFileMark = 0x1A;

// The first `byte` in [from, end), or `end` when there is none.
const char* find_byte(const char* from, const char* end, char byte) {
#if __STDC_HOSTED__
  // A hosted C library searches many bytes at a time; this is where the
  // filter spends most of its time on lines that are kept.
  const void* found = __builtin_memchr(from, byte, end - from);
  return found != 0 ? (const char*)found : end;
#else
  while (from < end && *from != byte)
    ++from;
  return from;
#endif
}

// The mark test over raw characters of one line, which knows where
// read_line would cut the line into pieces: only the text of a piece before
// its first zero byte counts.
struct PieceScan {
  LineMarkScan marks;
  int column;  // characters of the current piece taken so far
  bool cut;    // a zero byte ended the current piece's text
};

void start_piece_scan(PieceScan& scan) {
  start_mark_scan(scan.marks);
  scan.column = 0;
  scan.cut = false;
}

// Feeds one character of the line (never its line end). These scans run
// only on rare lines, so they go a byte at a time.
void feed_character(PieceScan& scan, char byte) {
  if (byte == 0)
    scan.cut = true;
  if (!scan.cut)
    scan_characters(scan.marks, &byte, 1);
  if (++scan.column == kMaxPieceLength) {
    scan.column = 0;
    scan.cut = false;
  }
}

// The state of one copy. Indexes are into from's buffer.
struct LineFilter {
  TextStream* from;
  TextStream* to;
  TextStream* ahead;
  const char* name;
  long long buffer_offset;  // the file offset of from's buffer[0]
  long long ahead_offset;   // the file offset of ahead's next byte
  int text_end;             // the end of the text in the buffer
  bool text_ends;           // no text follows text_end: a 0x1A or the end
  int searched;             // no line feed in [position, searched)
};

// Reads more into from's buffer behind its unread bytes. Gives 0 or
// kFilterReadFailed.
int read_more(LineFilter& f) {
  TextStream& from = *f.from;
  int shift = from.position;
  int count = refill_keeping_unread(from);
  if (count < 0)
    return kFilterReadFailed;
  f.buffer_offset += shift;
  f.searched -= shift;
  const char* added = from.buffer + from.filled - count;
  const char* end = from.buffer + from.filled;
  const char* mark = find_byte(added, end, kEndOfFileMark);
  f.text_end = (int)(mark - from.buffer);
  f.text_ends = count == 0 || mark < end;
  return 0;
}

// True when the line text [text, stop), which holds a zero byte, is
// marked: a zero byte ends its piece's text, so the pieces decide.
bool marked_by_pieces(const char* text, const char* stop) {
  PieceScan scan;
  start_piece_scan(scan);
  for (; text < stop; ++text)
    feed_character(scan, *text);
  return line_is_marked(scan.marks);
}

// True when the line [start, stop) of the buffer, its line end left out,
// is marked. `*hash_at` and `*zero_at` hold the first "#" and the first
// zero byte at or after an earlier line, or -1; they are searched again
// only once the line has passed them, so text without any is searched once
// per buffer, not once per line.
inline bool marked_in_buffer(const LineFilter& f, int start, int stop,
                             int* hash_at, int* zero_at) {
  const char* bytes = f.from->buffer;
  const char* end = bytes + f.text_end;
  if (*zero_at < start)
    *zero_at = (int)(find_byte(bytes + start, end, 0) - bytes);
  if (*zero_at < stop)
    return marked_by_pieces(bytes + start, bytes + stop);
  if (*hash_at < start)
    *hash_at = (int)(find_byte(bytes + start, end, '#') - bytes);
  return *hash_at < stop - 1;  // the text's last character is spared
}

// Writes bytes [from, to) of the buffer unchanged. Gives 0 or
// kFilterWriteFailed.
int write_span(LineFilter& f, int from, int to) {
  if (to > from && write_unchanged(*f.to, f.from->buffer + from, to - from))
    return kFilterWriteFailed;
  return 0;
}

// Filters the lines that end inside the buffer, from `position` on, and
// leaves `position` at the start of the first line that does not. Kept
// lines that end in CR LF are copied unchanged, so a run of them is
// written as one stretch.
int filter_buffered_lines(LineFilter& f) {
  const char* bytes = f.from->buffer;
  int start = f.from->position;
  int kept_from = start;
  int search_from = f.searched > start ? f.searched : start;
  int hash_at = -1;
  int zero_at = -1;
  for (;;) {
    const char* lf = find_byte(bytes + search_from, bytes + f.text_end, '\n');
    if (lf == bytes + f.text_end)
      break;
    int end = (int)(lf - bytes);
    int stop = end > start && bytes[end - 1] == '\r' ? end - 1 : end;
    bool marked = marked_in_buffer(f, start, stop, &hash_at, &zero_at);
    if (marked || stop == end) {
      // Marked, or a lone line feed that becomes CR LF: the stretch ends.
      if (write_span(f, kept_from, start) != 0)
        return kFilterWriteFailed;
      if (!marked && (write_span(f, start, end) != 0 ||
                      write_unchanged(*f.to, "\r\n", 2) != 0))
        return kFilterWriteFailed;
      kept_from = end + 1;
    }
    start = search_from = end + 1;
  }
  f.from->position = start;
  f.searched = f.text_end;
  return write_span(f, kept_from, start);
}

// Opens the look-ahead stream when it is first needed. Gives 0 or
// kFilterReopenFailed.
int open_look_ahead(LineFilter& f) {
  if (is_open(*f.ahead))
    return 0;
  if (open_for_reading(*f.ahead, *f.from->host, f.name) != 0)
    return kFilterReopenFailed;
  f.ahead_offset = 0;
  return 0;
}

// Judges the line that starts at from's `position` by reading it through
// the look-ahead stream, which only ever moves on: first to the line's
// start, then to its end. Sets `*marked`. Gives 0 or a failure status.
int judge_ahead(LineFilter& f, bool* marked) {
  if (open_look_ahead(f) != 0)
    return kFilterReopenFailed;
  TextStream& ahead = *f.ahead;
  long long line_start = f.buffer_offset + f.from->position;
  PieceScan scan;
  start_piece_scan(scan);
  bool held_cr = false;  // a CR came last: a character unless an LF follows
  for (;;) {
    if (ahead.position == ahead.filled) {
      int count = refill_keeping_unread(ahead);
      if (count < 0)
        return kFilterReadFailed;
      if (count == 0)
        break;  // the end of the file ends the line
    }
    int available = ahead.filled - ahead.position;
    if (f.ahead_offset < line_start) {
      long long behind = line_start - f.ahead_offset;
      int skip = behind < available ? (int)behind : available;
      ahead.position += skip;
      f.ahead_offset += skip;
      continue;
    }
    char byte = ahead.buffer[ahead.position++];
    ++f.ahead_offset;
    if (held_cr && byte != '\n')
      feed_character(scan, '\r');
    held_cr = byte == '\r';
    if (byte == '\n' || byte == kEndOfFileMark)
      break;
    if (!held_cr)
      feed_character(scan, byte);
  }
  if (held_cr)
    feed_character(scan, '\r');  // a CR at the end of the file
  *marked = line_is_marked(scan.marks);
  return 0;
}

// Copies (or, when marked, skips) the line that starts at from's
// `position` and fills the whole buffer, after judging it ahead. Leaves
// `position` behind its line feed, or at the end of the text.
int filter_long_line(LineFilter& f) {
  bool marked = false;
  int status = judge_ahead(f, &marked);
  if (status != 0)
    return status;
  bool cr_before = false;  // the byte before `position` is a CR
  for (;;) {
    TextStream& from = *f.from;
    int start = from.position;
    const char* bytes = from.buffer;
    const char* lf = find_byte(bytes + start, bytes + f.text_end, '\n');
    int end = (int)(lf - bytes);
    if (end < f.text_end) {
      bool after_cr = end > start ? bytes[end - 1] == '\r' : cr_before;
      if (!marked && (write_span(f, start, after_cr ? end + 1 : end) != 0 ||
                      (!after_cr && write_unchanged(*f.to, "\r\n", 2) != 0)))
        return kFilterWriteFailed;
      from.position = end + 1;
      f.searched = -1;
      return 0;
    }
    if (!marked && write_span(f, start, end) != 0)
      return kFilterWriteFailed;
    if (end > start)
      cr_before = bytes[end - 1] == '\r';
    from.position = end;
    if (f.text_ends)
      return 0;  // the last line, without a line end
    if (read_more(f) != 0)
      return kFilterReadFailed;
  }
}

// Copies the last line, which has no line end, unless it is marked.
int filter_last_line(LineFilter& f) {
  int start = f.from->position;
  int hash_at = -1;
  int zero_at = -1;
  if (start == f.text_end ||
      marked_in_buffer(f, start, f.text_end, &hash_at, &zero_at))
    return 0;
  return write_span(f, start, f.text_end);
}

}  // namespace

int copy_unmarked_lines(TextStream& from, TextStream& to,
                        TextStream& look_ahead, const char* name) {
  LineFilter f = {&from, &to, &look_ahead, name, 0, 0, from.filled, false,
                  from.position};
  for (;;) {
    int status = filter_buffered_lines(f);
    if (status == 0 && f.text_ends) {
      status = filter_last_line(f);
      if (status != 0)
        return status;
      break;
    }
    if (status == 0 && (from.position > 0 || from.filled < kStreamBufferSize))
      status = read_more(f);
    else if (status == 0)
      status = filter_long_line(f);
    if (status != 0)
      return status;
  }
  // Nothing after the end of the text is ever delivered.
  from.at_end = true;
  from.position = from.filled = 0;
  if (is_open(look_ahead) && close_file(look_ahead) != 0)
    return kFilterReadFailed;
  return kFilterDone;
}
