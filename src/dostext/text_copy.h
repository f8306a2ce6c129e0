// Copies of the rest of one stream into another, by whole buffers. One
// loop serves three line policies: copy as DOS text, copy unchanged, and
// leave out the lines that "-ATO" marks.
#ifndef CMD2SCR_DOSTEXT_TEXT_COPY_H_
#define CMD2SCR_DOSTEXT_TEXT_COPY_H_

#include "dostext/text_stream.h"

// How a copy ended.
enum CopyStatus {
  kCopyDone,          // the whole text is copied
  kCopyReadFailed,    // the host failed a read on the source (or the
                      // close of the look-ahead): what came before it
                      // is copied
  kCopyWriteFailed,   // the host refused a write on the copy
  kCopyReopenFailed,  // the look-ahead could not open the source again
  kCopyInterrupted,   // copy_unmarked_lines: an interrupt has come (the
                      // host's interrupted), seen between two buffers
};

// Copies the rest of `from`, a reading stream, to `to`, a writing stream,
// exactly as read_piece and write_piece of every piece would: a line that
// ends in CR LF or in a lone line feed ends in CR LF, any other byte (a CR
// before anything but a line feed, a zero byte) is copied unchanged, and
// the copy ends where the text does, at the end of the file or a 0x1A.
CopyStatus copy_text(TextStream& from, TextStream& to);

// Copies the rest of the reading stream `from` to `to` byte for byte: no
// line end is changed and a 0x1A is copied like any byte. The bytes go to
// the host straight from the reading buffer. On text in the form the tool
// writes (every line end CR LF, no 0x1A) it gives what copy_text gives.
CopyStatus copy_unchanged(TextStream& from, TextStream& to);

// Copies the text of `from`, a reading stream at the start of the file
// `name`, to the writing stream `to`, leaving out each marked line
// (line_mark.h). Here a line runs from its first byte to its line end: an
// LF, a CR LF, or a CR followed by any other byte or by none (a lone CR).
// The last line may have no line end. A marked line goes with its line
// end. A kept line is copied byte for byte with its line end, except that
// a lone line feed becomes CR LF; a last line without a line end stays
// without one. Pieces of 127 characters, whose text ends at a zero byte,
// are counted from each line's first byte, so from behind a lone CR too.
// The text ends at the first 0x1A. When anything but 0x1A bytes follows
// it, every byte from it to the end of the file is copied as it is, after
// the filtered text, and not judged; else the 0x1A bytes are dropped.
// A line that does not end inside `from`'s buffer is judged before it is
// copied, by reading ahead in `look_ahead`: a closed stream that this
// opens on `name` when it is first needed and closes at the end. Memory
// does not grow with the length of a line. Before each read of a buffer
// it asks the host whether an interrupt has come, and stops if one has
// (the run holds interrupts and ends at the next look). After a failure
// or an interrupt `look_ahead` may be left open.
CopyStatus copy_unmarked_lines(TextStream& from, TextStream& to,
                               TextStream& look_ahead, const char* name);

#endif  // CMD2SCR_DOSTEXT_TEXT_COPY_H_
