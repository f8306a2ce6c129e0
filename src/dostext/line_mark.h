// The "-ATO" mark: a line is marked when a "#" stands anywhere in its text
// except as its last character. The line may be long and given in parts,
// so the test is a small scanner fed one part after another; it needs no
// stream and keeps no more than two flags.
#ifndef CMD2SCR_DOSTEXT_LINE_MARK_H_
#define CMD2SCR_DOSTEXT_LINE_MARK_H_

#include "dostext/dos_text.h"

// The mark rule over one text that is whole (no part of it follows later)
// and holds no zero byte, told by where its first "#" stands (at `end` or
// later when it has none) and where the text ends, both counted from one
// place: from the text's start they are an offset and the length.
inline bool marked_by_first_hash(int first_hash, int end) {
  return first_hash < end - 1;
}

// The state of the mark test over one line.
struct LineMarkScan {
  bool hash_last;  // the last character seen was a "#"
  bool marked;     // a "#" was followed by another character
};

// Starts the test of a new line.
void start_mark_scan(LineMarkScan& scan);

// Feeds `count` characters of the line's text, in order. A "#" counts as a
// mark once any character follows it, in this call or a later one.
void scan_characters(LineMarkScan& scan, const char* text, int count);

// Feeds one piece of the line as read_piece delivers it (`length` bytes).
// Only the piece's text counts (piece_text_length). Feed the pieces of a
// line in order; the one that ends in a line feed is its last.
void scan_piece_for_mark(LineMarkScan& scan, const char* piece, int length);

// True when the characters fed so far make the line a marked one. Call it
// once the whole line was fed: a "#" as the last character is no mark.
bool line_is_marked(const LineMarkScan& scan);

// The mark test over a line's characters as they stand in the file, not
// its pieces: the piece cut (dos_text.h) decides which of them are text.
struct LineCharacterScan {
  LineMarkScan marks;
  PieceCut cut;
};

// Starts the test of a new line, at its first character.
void start_character_scan(LineCharacterScan& scan);

// Feeds the line's next character (never its line end). These scans run
// only on rare lines (a zero byte in them, or longer than a buffer), so
// they go a byte at a time.
inline void feed_line_character(LineCharacterScan& scan, char byte) {
  if (cut_keeps_character(scan.cut, byte))
    scan_characters(scan.marks, &byte, 1);
}

#endif  // CMD2SCR_DOSTEXT_LINE_MARK_H_
