// The "-ATO" line policy of the copy loop (text_copy.cpp): the unread
// bytes of the reading stream filtered line by line, the marked lines
// (line_mark.h) left out. For the loop only; callers use
// copy_unmarked_lines (text_copy.h).
#ifndef CMD2SCR_DOSTEXT_LINE_FILTER_H_
#define CMD2SCR_DOSTEXT_LINE_FILTER_H_

#include "dostext/text_copy.h"

// The state of one filtered copy, kept between the loop's reads. Offsets
// count from the first unread byte of the reading stream.
struct LineFilter {
  TextStream* from;   // the stream filtered
  TextStream* to;     // the stream written
  TextStream* ahead;  // the look-ahead stream, opened when first needed
  const char* name;   // the file that both streams read
  int text_end;       // the unread bytes before it are searched for 0x1A:
                      // the text's end, as far as they go
  bool met_mark;      // a 0x1A stands at text_end
  bool text_ends;     // no text follows text_end: a 0x1A or the end
  int searched;       // no LF or CR stands before it
  int judged;         // the line at the first unread byte was judged
                      // ahead: 1 marked, 0 kept; -1 while it was not
};

// Starts a filtered copy of `from`, a reading stream on the file `name`,
// into `to`, whose look-ahead is `look_ahead`, a closed stream.
void start_line_filter(LineFilter& filter, TextStream& from, TextStream& to,
                       TextStream& look_ahead, const char* name);

// Filters the lines that end in the unread bytes of `from` into `to`, and
// takes them; of a line too long for the buffer, what it holds, once the
// line is judged ahead. `file_ended` tells that no more bytes will come, so
// the last line ends with them. Once the text has ended, copies what
// follows a stray 0x1A, closes the look-ahead and sets `*text_ended`.
CopyStatus filter_buffered_lines(LineFilter& filter, bool file_ended,
                                 bool* text_ended);

#endif  // CMD2SCR_DOSTEXT_LINE_FILTER_H_
