// The "-ATO" filter: a copy of a text file without its marked lines
// (line_mark.h), done line by line on the reading stream's buffer.
#ifndef CMD2SCR_DOSTEXT_LINE_FILTER_H_
#define CMD2SCR_DOSTEXT_LINE_FILTER_H_

#include "dostext/text_stream.h"

enum LineFilterStatus {
  kFilterDone = 0,
  kFilterReadFailed = 1,    // the host failed a read or close of the file
  kFilterWriteFailed = 2,   // the host refused a write on the copy
  kFilterReopenFailed = 3,  // the file could not be opened a second time
};

// Copies the text of `from`, a reading stream at the start of the file
// `name`, to the writing stream `to`, leaving out each marked line. Here a
// line runs from its first byte to its line end: an LF, a CR LF, or a CR
// followed by any other byte or by none (a lone CR). The last line may have
// no line end. A marked line goes with its line end. A kept line is copied
// byte for byte with its line end, except that a lone line feed becomes
// CR LF; a last line without a line end stays without one.
// Pieces of 127 characters, whose text ends at a zero byte, are counted
// from each line's first byte, so from behind a lone CR too.
// The text ends at the first 0x1A. When anything but 0x1A bytes follows
// it, every byte from it to the end of the file is copied as it is, after
// the filtered text, and not judged; else the 0x1A bytes are dropped.
// A line that does not end inside `from`'s buffer is judged before it is
// copied, by reading ahead in `look_ahead`: a closed stream that this opens
// on `name` when it is first needed and closes at the end. Memory does not
// grow with the length of a line. Gives a LineFilterStatus; after a failure
// `look_ahead` may be left open.
int copy_unmarked_lines(TextStream& from, TextStream& to,
                        TextStream& look_ahead, const char* name);

#endif  // CMD2SCR_DOSTEXT_LINE_FILTER_H_
