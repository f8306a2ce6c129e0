#include "dostext/line_mark.h"

void start_mark_scan(LineMarkScan& scan) {
  scan.hash_last = false;
  scan.marked = false;
}

void scan_characters(LineMarkScan& scan, const char* text, int count) {
  if (count <= 0 || scan.marked)
    return;
  // A "#" anywhere but at the end of this part is followed by a character;
  // one at the end waits for the next part, or is the line's last.
  if (scan.hash_last)
    scan.marked = true;
  for (int i = 0; i < count - 1 && !scan.marked; ++i) {
    if (text[i] == '#')
      scan.marked = true;
  }
  scan.hash_last = text[count - 1] == '#';
}

void scan_piece_for_mark(LineMarkScan& scan, const char* piece, int length) {
  int count = 0;
  while (count < length && piece[count] != 0 && piece[count] != '\n')
    ++count;
  scan_characters(scan, piece, count);
}

bool line_is_marked(const LineMarkScan& scan) {
  return scan.marked;
}
