#include "dostext/line_mark.h"

void start_mark_scan(LineMarkScan& scan) {
  scan.hash_last = false;
  scan.marked = false;
}

void scan_characters(LineMarkScan& scan, const char* text, int count) {
  if (count <= 0 || scan.marked)
    return;
  // A "#" that ended the part before is followed by this part's first
  // character; within the part, the rule for a whole text decides, and a
  // "#" as its last character waits for the next part.
  int first_hash = 0;
  while (first_hash < count && text[first_hash] != '#')
    ++first_hash;
  scan.marked = scan.hash_last || marked_by_first_hash(first_hash, count);
  scan.hash_last = text[count - 1] == '#';
}

void scan_piece_for_mark(LineMarkScan& scan, const char* piece, int length) {
  scan_characters(scan, piece, piece_text_length(piece, length));
}

bool line_is_marked(const LineMarkScan& scan) {
  return scan.marked;
}

void start_character_scan(LineCharacterScan& scan) {
  start_mark_scan(scan.marks);
  start_piece_cut(scan.cut);
}
