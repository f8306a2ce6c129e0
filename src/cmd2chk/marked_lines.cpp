#include "cmd2chk/marked_lines.h"

#include "dostext/dos_text.h"
#include "dostext/line_mark.h"

int judge_marked_lines(const char* text, int length, LineVerdict* verdicts,
                       int capacity, int* tail_start) {
  int end = 0;
  while (end < length && text[end] != kEndOfFileMark)
    ++end;
  *tail_start = end;
  int lines = 0;
  for (int start = 0; start < end;) {
    LineCharacterScan scan;
    start_character_scan(scan);
    int at = start;
    int first_hash = -1;
    for (; at < end && !ends_line_text(text[at]); ++at) {
      // feed_line_character, with the place of the first "#" kept
      if (!cut_keeps_character(scan.cut, text[at]))
        continue;
      scan_characters(scan.marks, &text[at], 1);
      if (text[at] == '#' && first_hash < 0)
        first_hash = at;
    }
    int text_end = at;
    // The line end: an LF, a CR LF, or a lone CR.
    if (at < end && text[at] == '\r' && at + 1 < end && text[at + 1] == '\n')
      at += 2;
    else if (at < end)
      ++at;
    if (lines < capacity) {
      verdicts[lines].start = start;
      verdicts[lines].text_length = text_end - start;
      verdicts[lines].length = at - start;
      bool marked = line_is_marked(scan.marks);
      verdicts[lines].marked = marked ? 1 : 0;
      verdicts[lines].mark_at = marked ? first_hash : -1;
    }
    ++lines;
    start = at;
  }
  return lines;
}

// The web page's call: the same, for a caller that has no structs.
extern "C" int web_judge_marked_lines(const char* text, int length,
                                      LineVerdict* verdicts, int capacity,
                                      int* tail_start) {
  return judge_marked_lines(text, length, verdicts, capacity, tail_start);
}
