// The DOS text rules, each written once, in plain code a byte at a time:
// how the bytes of a file become the text the tool reads, and how text
// becomes bytes again. The stream (text_stream.h), the copies
// (text_copy.h) and the "-ATO" mark test (line_mark.h) apply them; the
// fast scans that go many bytes at a time (scan_kernels.h) are tested
// against them.
//
// On disk a line ends in CR LF and the byte 0x1A ends a file's text; inside
// the tool a line ends in one line feed and 0x1A is never seen.
#ifndef CMD2SCR_DOSTEXT_DOS_TEXT_H_
#define CMD2SCR_DOSTEXT_DOS_TEXT_H_

// The end-of-text byte (Ctrl-Z): a file's text ends at its first one.
const char kEndOfFileMark = 0x1A;

// Characters in one piece, the unit in which a file's text is read: a
// line of up to 126 characters and its line feed arrive as one piece, a
// longer one is cut every 127 characters, counted from its first byte.
const int kMaxPieceLength = 127;

// Reading: a CR LF is one line feed, a CR before any other byte (or as the
// text's last byte) is a character like any other, and 0x1A ends the text.
// These are the bytes a reader has to look at; every other byte is text as
// it stands.
inline bool needs_care_in_reading(char byte) {
  return byte == '\r' || byte == '\n' || byte == kEndOfFileMark;
}

// The line end at `bytes`, of which `count` (at least one) are read: 1
// for a line feed, 2 for a CR LF, 0 for any other byte and for a CR
// whose next byte is not read yet (the reader that can read on waits for
// it; the end of the text leaves the CR a character).
inline int line_end_length(const char* bytes, int count) {
  return bytes[0] == '\r' && count > 1 && bytes[1] == '\n' ? 2
         : bytes[0] == '\n'                                ? 1
                                                           : 0;
}

// A piece holds a CR only where no line feed followed it: reading takes
// each CR LF as one line feed, so every CR of a piece is a lone one.
inline bool is_lone_cr_in_piece(char piece_byte) {
  return piece_byte == '\r';
}

// A line end as a file holds it.
const char kCrLf[] = "\r\n";

// Writing: each line feed goes out as CR LF, every other byte as it is.
// Copies `length` bytes to `to`, which has room for twice as many, and
// gives the end of what it wrote.
inline char* put_crlf_line_ends(char* to, const char* from, int length) {
  for (int i = 0; i < length; ++i) {
    if (from[i] == '\n')
      *to++ = '\r';
    *to++ = from[i];
  }
  return to;
}

// Copying a file as DOS text gives what reading it and writing every piece
// would: a line feed with no CR before it gains one, and every other byte
// (a CR LF, a lone CR, a zero byte) stays as it is, up to the first 0x1A.
// True for the bytes where such a copy cannot go on as it stands: a 0x1A,
// or a line feed when `cr_before` says the byte before it is no CR.
inline bool stops_text_copy(char byte, bool cr_before) {
  return byte == kEndOfFileMark || (byte == '\n' && !cr_before);
}

// Lines for "-ATO", which judges whole lines rather than pieces: a line's
// text ends at its first LF or CR. Its line end is an LF, a CR LF, or a CR
// that no LF follows (a lone CR).
inline bool ends_line_text(char byte) {
  return byte == '\n' || byte == '\r';
}

// The piece cut over a line's characters as they stand in a file (for a
// reader that does not go through pieces): the line is cut every
// kMaxPieceLength characters from its first, and only each piece's
// characters before its first zero byte are its text, as for a piece that
// read_piece delivers (a zero-terminated text).
struct PieceCut {
  int column;  // characters of the current piece taken so far
  bool cut;    // a zero byte ended the current piece's text
};

// Starts the cut of a new line, at the start of its first piece.
inline void start_piece_cut(PieceCut& cut) {
  cut.column = 0;
  cut.cut = false;
}

// Takes the line's next character (never its line end). Gives true when
// it is part of its piece's text.
inline bool cut_keeps_character(PieceCut& cut, char byte) {
  if (byte == 0)
    cut.cut = true;
  bool kept = !cut.cut;
  if (++cut.column == kMaxPieceLength) {
    cut.column = 0;
    cut.cut = false;
  }
  return kept;
}

// True when a piece of `length` bytes ends its line: its last byte is the
// line feed.
inline bool piece_ends_line(const char* piece, int length) {
  return length > 0 && piece[length - 1] == '\n';
}

// The length of a piece's text: its bytes before the first zero byte, or
// before the line feed that ends it.
inline int piece_text_length(const char* piece, int length) {
  int count = 0;
  while (count < length && piece[count] != 0 && piece[count] != '\n')
    ++count;
  return count;
}

#endif  // CMD2SCR_DOSTEXT_DOS_TEXT_H_
