// The "-ATO" mark: a line is marked when a "#" stands anywhere in its text
// except as its last character. The line may be long and given in parts,
// so the test is a small scanner fed one part after another; it needs no
// stream and keeps no more than two flags.
#ifndef CMD2SCR_DOSTEXT_LINE_MARK_H_
#define CMD2SCR_DOSTEXT_LINE_MARK_H_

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

// Feeds one piece of the line as read_line delivers it (`length` bytes).
// Only the piece's text counts: its bytes up to its first zero byte, a
// line feed that ends it not included. Feed the pieces of a line in order;
// the one that ends in a line feed is its last.
void scan_piece_for_mark(LineMarkScan& scan, const char* piece, int length);

// True when the characters fed so far make the line a marked one. Call it
// once the whole line was fed: a "#" as the last character is no mark.
bool line_is_marked(const LineMarkScan& scan);

#endif  // CMD2SCR_DOSTEXT_LINE_MARK_H_
