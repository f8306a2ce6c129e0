// The "-ATO" filter: a copy of a text file without its marked lines
// (line_mark.h), done line by line on the reading stream's buffer.
#ifndef CMD2SCR_TEXTIO_LINE_FILTER_H_
#define CMD2SCR_TEXTIO_LINE_FILTER_H_

#include "textio/text_stream.h"

enum LineFilterStatus {
  kFilterDone = 0,
  kFilterReadFailed = 1,    // the host failed a read or close of the file
  kFilterWriteFailed = 2,   // the host refused a write on the copy
  kFilterReopenFailed = 3,  // the file could not be opened a second time
};

// Copies the text of `from`, a reading stream at the start of the file
// `name`, to the writing stream `to`, leaving out each marked line. A line
// runs from its first byte to its line feed, or to the end of the text
// (the end of the file or a 0x1A, after which nothing is copied). A kept
// line is copied byte for byte as read_line and write_piece of its pieces
// would copy it: its line end, CR LF or a lone line feed, as CR LF, a last
// line without one without one, every other byte unchanged.
// A line that does not end inside `from`'s buffer is judged before it is
// copied, by reading ahead in `look_ahead`: a closed stream that this opens
// on `name` when it is first needed and closes at the end. Memory does not
// grow with the length of a line. Gives a LineFilterStatus; after a failure
// `look_ahead` may be left open.
int copy_unmarked_lines(TextStream& from, TextStream& to,
                        TextStream& look_ahead, const char* name);

#endif  // CMD2SCR_TEXTIO_LINE_FILTER_H_
