#include "dostext/line_filter.h"

#include "dostext/line_mark.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first LF or CR in [from, end), or `end` when there is none: where the
// text of a line ends.
const char* find_line_end(const char* from, const char* end) {
#if defined(__SSE2__)
  // The lines that get here are mostly short: 16 bytes at a time, tested
  // for both bytes at once, cost less than a call to search for each.
  for (; end - from >= 16; from += 16) {
    __m128i bytes = _mm_loadu_si128((const __m128i*)from);
    int ends = _mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
    if (ends != 0)
      return from + __builtin_ctz(ends);
  }
#elif __STDC_HOSTED__
  return find_byte(from, find_byte(from, end, '\n'), '\r');
#endif
  while (from < end && *from != '\n' && *from != '\r')
    ++from;
  return from;
}

#if defined(__SSE2__)
// Marks the bytes of the 16 at `at` that need the line loop: "#", zero,
// and a line feed whose byte before (at `at` - 1, which must be readable)
// is not a CR.
__m128i needs_look(const char* at) {
  __m128i bytes = _mm_loadu_si128((const __m128i*)at);
  __m128i before = _mm_loadu_si128((const __m128i*)(at - 1));
  __m128i lone_lf =
      _mm_andnot_si128(_mm_cmpeq_epi8(before, _mm_set1_epi8('\r')),
                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
  return _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('#')),
                   _mm_cmpeq_epi8(bytes, _mm_setzero_si128())),
      lone_lf);
}

// The start of the line that holds `at` (a byte before the buffer's end),
// searched back no further than `line`, a line's start: behind an LF or
// behind a lone CR. Stopping at a lone CR keeps text saved with CR-only
// line ends from being searched again for each of its lines. Most bytes
// are above CR, and one test passes them.
const char* start_of_line(const char* line, const char* at) {
  for (;; --at) {
    while (at > line && (unsigned char)at[-1] > '\r')
      --at;
    if (at == line || at[-1] == '\n' || (at[-1] == '\r' && *at != '\n'))
      return at;
  }
}

// One bit for each of the 32 bytes at `at` that is `byte`.
unsigned byte_bits(const char* at, char byte) {
  __m128i wanted = _mm_set1_epi8(byte);
  __m128i low = _mm_loadu_si128((const __m128i*)at);
  __m128i high = _mm_loadu_si128((const __m128i*)(at + 16));
  return (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(low, wanted)) |
         (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(high, wanted)) << 16;
}

// The start of the line that holds byte `index` of the 32 at `at`, as
// start_of_line gives it. Most lines start inside the same 32 bytes, where
// their start is found without a byte loop. Kept out of line: inlined, its
// tests would crowd the registers of the loop that calls it.
__attribute__((noinline)) const char* start_of_marked_line(const char* line,
                                                           const char* at,
                                                           int index) {
  // The last LF or CR before `index`. A CR that an LF follows ends no
  // line, but that LF stands before `index` too (the byte found is never
  // the LF of a CR LF), so the last of them is a line's end either way.
  unsigned ends = (byte_bits(at, '\n') | byte_bits(at, '\r')) &
                  ((1u << index) - 1);
  if (ends != 0)
    return at + 32 - __builtin_clz(ends);
  return start_of_line(line, at);
}

// Gives the start of the first line, from `line` (a line's start) on, that
// the line loop has to look at: one with a "#", a zero byte or a lone line
// feed, or the one that runs into the last 32 bytes before `end`. Every
// line before it is whole and copied unchanged. Most lines hold none of
// those bytes, and 32 bytes at a time are tested for all of them at once:
// this is why the filter is fast on a host with vector instructions.
// A lone CR needs no test here: it ends a line, but the lines on both sides
// of it hold no "#", so both are kept and their bytes stay as they are.
const char* skip_plain_lines(const char* line, const char* end) {
  if (line == end || *line == '#' || *line == 0 || *line == '\n')
    return line;
  // From the second byte on, the byte before is always there to load.
  const char* at = line + 1;
  for (; end - at >= 32; at += 32) {
    __m128i low = needs_look(at);
    __m128i high = needs_look(at + 16);
    if (_mm_movemask_epi8(_mm_or_si128(low, high)) == 0)
      continue;
    unsigned marks = (unsigned)_mm_movemask_epi8(low) |
                     (unsigned)_mm_movemask_epi8(high) << 16;
    return start_of_marked_line(line, at, __builtin_ctz(marks));
  }
  // The byte at `at` may be `end`, which must not be read.
  return start_of_line(line, at - 1);
}
#else
// Without vector instructions the line loop looks at every line.
const char* skip_plain_lines(const char* line, const char*) {
  return line;
}
#endif

// The mark test over raw characters of one line, which cuts the line into
// pieces of 127 characters from its first byte, as read_line cuts a line
// that holds no CR: only the text of a piece before its first zero byte
// counts.
struct PieceScan {
  LineMarkScan marks;
  int column;  // characters of the current piece taken so far
  bool cut;    // a zero byte ended the current piece's text
};

// Starts the scan of a new line, at the start of its first piece.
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

// A position in the file. DOS files stay below 4 GiB, and 32 bits take
// less code there; every other host counts in 64 bits.
#if __STDC_HOSTED__
typedef long long FileOffset;
#else
typedef unsigned long FileOffset;
#endif

// The state of one copy. Indexes are into from's buffer.
struct LineFilter {
  TextStream* from;
  TextStream* to;
  TextStream* ahead;
  const char* name;
  FileOffset buffer_offset;  // the file offset of from's buffer[0]
  FileOffset ahead_offset;   // the file offset of ahead's next byte
  int text_end;             // the end of the text in the buffer
  bool text_ends;           // no text follows text_end: a 0x1A or the end
  int searched;             // no LF or CR in [position, searched)
  int judged;               // the line at position was judged ahead: 1
                            // marked, 0 kept; -1 while it was not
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
// leaves `position` at the start of the first line that does not; where
// the text ends in the buffer, the last line too. A line's text ends at its
// first LF or CR: its line end is an LF, a CR LF, or a lone CR (a CR before
// any other byte, or the last byte of the text); a CR as the buffer's last
// byte waits for the next byte. Kept lines that end in CR LF or a lone CR
// are copied unchanged, so a run of them is written as one stretch. A line
// judged ahead goes, or is copied, as far as the buffer holds it.
int filter_buffered_lines(LineFilter& f) {
  const char* bytes = f.from->buffer;
  int start = f.from->position;
  int kept_from = start;
  int search_from = f.searched > start ? f.searched : start;
  int hash_at = -1;
  int zero_at = -1;
  int judged = f.judged;       // of the line at `start`, as in `f`
  for (;;) {
    if (judged < 0) {
      int plain_end =
          (int)(skip_plain_lines(bytes + start, bytes + f.text_end) - bytes);
      if (plain_end > start)
        start = plain_end;
      if (search_from < start)
        search_from = start;
    }
    int end =
        (int)(find_line_end(bytes + search_from, bytes + f.text_end) - bytes);
    bool cr = end < f.text_end && bytes[end] == '\r';
    int after = end + 1;  // behind the line end
    if (end == f.text_end || (cr && after == f.text_end)) {
      if (!f.text_ends) {
        // The line end is not in the buffer yet. Of a line judged ahead
        // (it starts at `position`), what is here goes now.
        if (judged > 0)
          kept_from = end;
        if (judged >= 0)
          start = end;
        search_from = end;
        break;
      }
      if (end == f.text_end)
        after = end;  // the last line, without a line end
    } else if (cr && bytes[after] == '\n') {
      ++after;
    }
    bool marked = judged >= 0 ? judged > 0
                              : marked_in_buffer(f, start, end, &hash_at,
                                                 &zero_at);
    judged = -1;
    bool lone_lf = end < f.text_end && !cr;
    if (marked || lone_lf) {
      // Marked, or a lone line feed that becomes CR LF: the stretch ends.
      if (write_span(f, kept_from, start) != 0)
        return kFilterWriteFailed;
      if (!marked && (write_span(f, start, end) != 0 ||
                      write_unchanged(*f.to, "\r\n", 2) != 0))
        return kFilterWriteFailed;
      kept_from = after;
    }
    start = search_from = after;
    if (end == f.text_end)
      break;
  }
  f.from->position = start;
  f.searched = search_from;
  f.judged = judged;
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
// start, then to the end of its text (an LF, a CR, a 0x1A or the end of the
// file, none of them taken). Sets `judged`. Gives 0 or a failure status.
int judge_ahead(LineFilter& f) {
  if (open_look_ahead(f) != 0)
    return kFilterReopenFailed;
  TextStream& ahead = *f.ahead;
  FileOffset line_start = f.buffer_offset + f.from->position;
  PieceScan scan;
  start_piece_scan(scan);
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
      FileOffset behind = line_start - f.ahead_offset;
      int skip = behind < (FileOffset)available ? (int)behind : available;
      ahead.position += skip;
      f.ahead_offset += skip;
      continue;
    }
    char byte = ahead.buffer[ahead.position];
    if (byte == '\n' || byte == '\r' || byte == kEndOfFileMark)
      break;
    ++ahead.position;
    ++f.ahead_offset;
    feed_character(scan, byte);
  }
  f.judged = line_is_marked(scan.marks) ? 1 : 0;
  return 0;
}

// Copies every byte from the first 0x1A, at `text_end`, to the end of the
// file to `to`, unchanged, when anything but 0x1A bytes follows it: that is
// text that a stray Ctrl-Z would otherwise lose. When only 0x1A bytes
// follow, the end mark of a DOS file, nothing is copied. Gives 0 or a
// failure status.
int copy_after_end_mark(LineFilter& f) {
  TextStream& from = *f.from;
  from.position = f.text_end;
  FileOffset marks = 0;  // 0x1A bytes passed, not yet written
  for (;;) {
    while (from.position < from.filled &&
           from.buffer[from.position] == kEndOfFileMark) {
      ++from.position;
      ++marks;
    }
    if (from.position < from.filled)
      break;
    int count = refill_keeping_unread(from);
    if (count < 0)
      return kFilterReadFailed;
    if (count == 0)
      return 0;
  }
  for (; marks > 0; --marks) {
    if (write_unchanged(*f.to, &kEndOfFileMark, 1) != 0)
      return kFilterWriteFailed;
  }
  int status = copy_unchanged(from, *f.to);
  if (status == 1)
    return kFilterReadFailed;
  return status == 0 ? 0 : kFilterWriteFailed;
}

}  // namespace

int copy_unmarked_lines(TextStream& from, TextStream& to,
                        TextStream& look_ahead, const char* name) {
  LineFilter f = {&from, &to, &look_ahead, name, 0, 0, from.filled, false,
                  from.position, -1};
  for (;;) {
    int status = filter_buffered_lines(f);
    if (status == 0 && f.text_ends)
      break;
    if (status == 0 && (from.position > 0 || from.filled < kStreamBufferSize))
      status = read_more(f);
    else if (status == 0)
      status = judge_ahead(f);  // a line that fills the whole buffer
    if (status != 0)
      return status;
  }
  if (f.text_end < from.filled) {  // the text ended at a 0x1A
    int status = copy_after_end_mark(f);
    if (status != 0)
      return status;
  }
  // The stream was read to its end, or as far as its text goes.
  from.at_end = true;
  from.position = from.filled = 0;
  if (is_open(look_ahead) && close_file(look_ahead) != 0)
    return kFilterReadFailed;
  return kFilterDone;
}
