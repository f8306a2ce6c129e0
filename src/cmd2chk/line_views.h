// What the tool makes of each piece of a command file, for a view that
// shows it where the piece stands (the web page's linked line views): the
// piece's place, its fields by kind as the tokenizer stored them, and the
// script lines the translator wrote for it. The pieces are the
// conversion's own: the same reading (take_piece), split (tokenize_piece)
// and translation (translate_line) as translate_pieces, each piece's
// script caught by a ScriptCapture. So the script lines of all pieces, in
// order, are the script's body byte for byte, which the page's byte
// comparison holds them to.
#ifndef CMD2SCR_CMD2CHK_LINE_VIEWS_H_
#define CMD2SCR_CMD2CHK_LINE_VIEWS_H_

// What a piece is to the tool (PieceView::flags).
const int kPieceEndsLine = 1;    // its line end follows it
const int kPieceIgnored = 2;     // the tokenizer ignores it (a ";" or "'")
const int kPieceEndCommand = 4;  // its script ends the script: no piece
                                 // behind it is translated
const int kPieceAfterEnd = 8;    // it follows the end command, unread

// One piece, as the conversion reads it.
struct PieceView {
  int start;          // its first byte, from the file's start
  int length;         // its bytes in the file, its line end counted
  int characters;     // its characters (no line end)
  int text_length;    // ... before a zero byte ends its text
  int line;           // its line's number, 1 for the first
  int flags;          // kPiece... bits
  int hyphen_at;      // the hyphen that started the D text, from the
                      // piece's start, or -1
  int ignored_at;     // the ";" or "'" that ignores the line, or -1
  int first_run;      // its first field run in the runs
  int run_count;      // its field runs
  int script_start;   // its script lines, from the body's start
  int script_length;  // their bytes (0 when it wrote none)
};

// One run of a field's bytes where they stand in the piece: `tag` is the
// field's (command_fields.h: A words 0 to 125, the C text, the D text, B
// words from kFirstBWordTag).
struct FieldRunView {
  int tag;
  int start;  // from the piece's start
  int length;
};

// Where the views go, and what they need: the counts may pass the
// capacities, and then only what fits is stored and the caller asks
// again with more room.
struct LineViews {
  PieceView* pieces;
  int piece_capacity;
  int piece_count;
  FieldRunView* runs;
  int run_capacity;
  int run_count;
  char* script;  // the script lines of every piece, in order
  int script_capacity;
  int script_count;
};

// What view_pieces gave.
enum ViewStatus {
  kViewsDone = 0,
  kViewsCaptureFull = -1,  // a piece's script did not fit a capture (a
                           // piece cannot write that much: a broken bound)
};

// Reads the `length` bytes of `text`, a whole command file, as the
// conversion does and fills `views` with each piece up to the text's end;
// the pieces behind an end command only with their place (kPieceAfterEnd).
ViewStatus view_pieces(const char* text, int length, LineViews& views);

#endif  // CMD2SCR_CMD2CHK_LINE_VIEWS_H_
