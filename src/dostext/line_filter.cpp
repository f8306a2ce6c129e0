// The "-ATO" filter, line by line on the reading stream's buffer. Its fast
// path: runs of kept lines are written as one stretch; the lines that
// cannot be marked are passed over many at a time (skip_plain_lines) and
// the others searched once per buffer for "#" and zero bytes rather than
// once per line (find_byte), through the scan kernels (scan_kernels.h:
// bytes on DOS, words and the C library's memchr on 32-bit Windows, SSE2
// on x86-64). The plain rules they stand for: the mark test of line_mark.h
// and the line ends of dos_text.h. bench/instruction_budget holds the
// filter's speed (CI fails when a count grows).
#include "dostext/line_filter.h"

#include "dostext/line_mark.h"
#include "dostext/scan_kernels.h"

namespace {

// True when the line text [text, stop), which holds a zero byte, is
// marked: a zero byte ends its piece's text, so the pieces decide.
bool marked_by_pieces(const char* text, const char* stop) {
  LineCharacterScan scan;
  start_character_scan(scan);
  for (; text < stop; ++text)
    feed_line_character(scan, *text);
  return line_is_marked(scan.marks);
}

// True when the line [start, stop) of `bytes`, its line end left out, is
// marked. `*hash_at` and `*zero_at` hold the first "#" and the first zero
// byte at or after an earlier line, or -1; they are searched again only
// once the line has passed them, so text without any is searched once per
// buffer, not once per line. A line without a zero byte is one whole text
// for the mark rule.
inline bool marked_in_buffer(const char* bytes, int text_end, int start,
                             int stop, int* hash_at, int* zero_at) {
  const char* end = bytes + text_end;
  if (*zero_at < start)
    *zero_at = (int)(Scan::find_byte(bytes + start, end, 0) - bytes);
  if (*zero_at < stop)
    return marked_by_pieces(bytes + start, bytes + stop);
  if (*hash_at < start)
    *hash_at = (int)(Scan::find_byte_near(bytes + start, end, '#') - bytes);
  return marked_by_first_hash(*hash_at, stop);
}

// Writes `count` bytes from `bytes` unchanged. Gives kCopyDone or
// kCopyWriteFailed.
CopyStatus write_span(TextStream& to, const char* bytes, int count) {
  if (count > 0 && write_unchanged(to, bytes, count) != 0)
    return kCopyWriteFailed;
  return kCopyDone;
}

// Extends the search for the text's end over the unread bytes added since.
void find_text_end(LineFilter& f, bool file_ended) {
  if (!f.met_mark) {
    const char* bytes = unread_bytes(*f.from);
    const char* end = bytes + unread_count(*f.from);
    const char* mark = Scan::find_byte(bytes + f.text_end, end, kEndOfFileMark);
    f.text_end = (int)(mark - bytes);
    f.met_mark = mark < end;
  }
  f.text_ends = f.met_mark || file_ended;
}

// Filters the lines that end inside the text in the buffer and takes them,
// leaving unread the first line that does not; where the text ends
// (text_ends), the last line too. A line's text ends at its first LF or
// CR: its line end is an LF, a CR LF, or a lone CR (a CR before any other
// byte, or the last byte of the text); a CR as the buffer's last byte
// waits for the next byte. Kept lines that end in CR LF or a lone CR are
// copied unchanged, so a run of them is written as one stretch. A line
// judged ahead goes, or is copied, as far as the buffer holds it.
CopyStatus filter_whole_lines(LineFilter& f) {
  const char* bytes = unread_bytes(*f.from);
  const int text_end = f.text_end;
  int start = 0;
  int kept_from = 0;
  int search_from = f.searched > 0 ? f.searched : 0;
  int hash_at = -1;
  int zero_at = -1;
  int judged = f.judged;  // of the line at `start`, as in `f`
  for (;;) {
    if (judged < 0) {
      const char* look;
      int plain_end =
          (int)(Scan::skip_plain_lines(bytes + start, bytes + text_end, &look) -
                bytes);
      if (plain_end > start)
        start = plain_end;
      // Up to `look` the line holds no line end, "#" or zero byte.
      int look_at = (int)(look - bytes);
      if (search_from < look_at)
        search_from = look_at;
      if (hash_at < look_at && look_at < text_end && *look == '#')
        hash_at = look_at;
    }
    int end = (int)(Scan::find_line_end(bytes + search_from, bytes + text_end) -
                    bytes);
    bool cr = end < text_end && bytes[end] == '\r';
    int after = end + 1;  // behind the line end
    if (end == text_end || (cr && after == text_end)) {
      if (!f.text_ends) {
        // The line end is not in the buffer yet. Of a line judged ahead
        // (it starts at the first unread byte), what is here goes now.
        if (judged > 0)
          kept_from = end;
        if (judged >= 0)
          start = end;
        search_from = end;
        break;
      }
      if (end == text_end)
        after = end;  // the last line, without a line end
    } else if (cr && bytes[after] == '\n') {
      ++after;
    }
    bool marked = judged >= 0 ? judged > 0
                              : marked_in_buffer(bytes, text_end, start, end,
                                                 &hash_at, &zero_at);
    judged = -1;
    bool lone_lf = end < text_end && !cr;
    if (marked || lone_lf) {
      // Marked, or a lone line feed that becomes CR LF: the stretch ends.
      if (write_span(*f.to, bytes + kept_from, start - kept_from) != kCopyDone)
        return kCopyWriteFailed;
      if (!marked &&
          (write_span(*f.to, bytes + start, end - start) != kCopyDone ||
           write_unchanged(*f.to, kCrLf, 2) != 0))
        return kCopyWriteFailed;
      kept_from = after;
    }
    start = search_from = after;
    if (end == text_end)
      break;
  }
  take_bytes(*f.from, start);
  f.text_end -= start;
  f.searched = search_from - start;
  f.judged = judged;
  return write_span(*f.to, bytes + kept_from, start - kept_from);
}

// Opens the look-ahead stream when it is first needed. Gives kCopyDone or
// kCopyReopenFailed.
CopyStatus open_look_ahead(LineFilter& f) {
  if (is_open(*f.ahead))
    return kCopyDone;
  if (open_for_reading(*f.ahead, stream_host(*f.from), f.name) != 0)
    return kCopyReopenFailed;
  return kCopyDone;
}

// Judges the line that starts at from's first unread byte by reading it
// through the look-ahead stream, which only ever moves on: first to the
// line's start, then to the end of its text (an LF, a CR, a 0x1A or the
// end of the file, none of them taken). Sets `judged`.
CopyStatus judge_ahead(LineFilter& f) {
  if (open_look_ahead(f) != kCopyDone)
    return kCopyReopenFailed;
  TextStream& ahead = *f.ahead;
  FileLength line_start = unread_offset(*f.from);
  LineCharacterScan scan;
  start_character_scan(scan);
  for (;;) {
    if (unread_count(ahead) == 0) {
      // A line longer than a buffer is read through here: the run's looks
      // for an interrupt go on between its buffers too.
      if (stream_host(ahead).interrupted() == 1)
        return kCopyInterrupted;
      ReadStatus read = read_more(ahead);
      if (read == kReadFailed)
        return kCopyReadFailed;
      if (read == kReadEnded)
        break;  // the end of the file ends the line
    }
    int available = unread_count(ahead);
    FileLength ahead_at = unread_offset(ahead);
    if (ahead_at < line_start) {
      FileLength behind = line_start - ahead_at;
      take_bytes(ahead,
                 behind < (FileLength)available ? (int)behind : available);
      continue;
    }
    char byte = *unread_bytes(ahead);
    if (ends_line_text(byte) || byte == kEndOfFileMark)
      break;
    take_bytes(ahead, 1);
    feed_line_character(scan, byte);
  }
  f.judged = line_is_marked(scan.marks) ? 1 : 0;
  return kCopyDone;
}

// Copies every byte from the first 0x1A, at `text_end`, to the end of the
// file to `to`, unchanged, when anything but 0x1A bytes follows it: that is
// text that a stray Ctrl-Z would otherwise lose. When only 0x1A bytes
// follow, the end mark of a DOS file, nothing is copied.
CopyStatus copy_after_end_mark(LineFilter& f) {
  TextStream& from = *f.from;
  TextStream& to = *f.to;
  take_bytes(from, f.text_end);
  FileLength marks = 0;  // 0x1A bytes passed, not yet written
  for (;;) {
    while (unread_count(from) > 0 && *unread_bytes(from) == kEndOfFileMark) {
      take_bytes(from, 1);
      ++marks;
    }
    if (unread_count(from) > 0)
      break;
    ReadStatus read = read_more(from);
    if (read == kReadFailed)
      return kCopyReadFailed;
    if (read == kReadEnded)
      return kCopyDone;
  }
  for (; marks > 0; --marks) {
    if (write_unchanged(to, &kEndOfFileMark, 1) != 0)
      return kCopyWriteFailed;
  }
  return copy_unchanged(from, to);
}

// The end of a filtered copy, once its text has ended.
CopyStatus finish_filter(LineFilter& f) {
  if (f.met_mark) {
    CopyStatus status = copy_after_end_mark(f);
    if (status != kCopyDone)
      return status;
  }
  if (is_open(*f.ahead) && close_file(*f.ahead) != 0)
    return kCopyReadFailed;
  return kCopyDone;
}

}  // namespace

void start_line_filter(LineFilter& filter, TextStream& from, TextStream& to,
                       TextStream& look_ahead, const char* name) {
  filter.from = &from;
  filter.to = &to;
  filter.ahead = &look_ahead;
  filter.name = name;
  filter.text_end = 0;
  filter.met_mark = false;
  filter.text_ends = false;
  filter.searched = 0;
  filter.judged = -1;
}

CopyStatus filter_buffered_lines(LineFilter& f, bool file_ended,
                                 bool* text_ended) {
  find_text_end(f, file_ended);
  CopyStatus status = filter_whole_lines(f);
  if (status == kCopyDone && !f.text_ends &&
      unread_count(*f.from) == kStreamBufferSize) {
    // A line that fills the whole buffer: judged ahead, then taken.
    status = judge_ahead(f);
    if (status == kCopyDone)
      status = filter_whole_lines(f);
  }
  if (status != kCopyDone || !f.text_ends)
    return status;
  *text_ended = true;
  return finish_filter(f);
}
