// Which lines "-ATO" leaves out, line by line, for a view that shows each
// verdict where its line stands (the web page's "-ATO" pane). The lines
// and their marks are the rules of dostext/dos_text.h and line_mark.h,
// which the "-ATO" copy (copy_unmarked_lines) applies as well; the page's
// byte comparison holds the kept lines to what that copy writes.
#ifndef CMD2SCR_CMD2CHK_MARKED_LINES_H_
#define CMD2SCR_CMD2CHK_MARKED_LINES_H_

// One line of a command file as "-ATO" judges it.
struct LineVerdict {
  int start;        // its first byte, from the file's start
  int text_length;  // its bytes before its line end
  int length;       // its bytes, its line end counted
  int marked;       // 1 when "-ATO" leaves it out, else 0
  int mark_at;      // the "#" that marks it, from the file's start (its
                    // first "#" that the piece cut keeps), or -1
};

// Judges the lines of the `length` bytes of `text`, a whole command file,
// into `verdicts` (room for `capacity`), in order. A line ends at an LF, a
// CR LF or a lone CR; the last one may have no line end. The text ends at
// the first 0x1A: what follows is not judged, and `*tail_start` gets where
// it starts (`length` when there is none). Gives the count of lines, which
// may pass `capacity`: only the first `capacity` are stored.
int judge_marked_lines(const char* text, int length, LineVerdict* verdicts,
                       int capacity, int* tail_start);

#endif  // CMD2SCR_CMD2CHK_MARKED_LINES_H_
