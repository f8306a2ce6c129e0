// CommandFields: the record of one split command line.
//
// A line has two lists of words (the A words, from the command word on, and
// the B words, from an opening parenthesis on) and two texts (C and D). One
// piece of the command file holds at most 127 characters, and every stored
// byte comes from a distinct position of it, so all fields of a line
// together never hold more than 127 bytes. The record therefore keeps a
// log of the stored bytes, in stored order, rather than a fixed slot per
// field, and a list of runs: each run is a stretch of consecutive log bytes
// that belong to one field, tagged with that field. Each field that holds
// bytes knows its first run, and each run the next run of its field, so
// reading a field goes straight to its bytes; a word is mostly one run.
// 128 bytes hold every byte that a piece can give (the rewrite of a command
// word to "SENDT" adds at most one more), and clearing the record resets
// the counts and the 32 bytes that say which fields hold bytes.
#ifndef CMD2SCR_TRANSLATE_COMMAND_FIELDS_H_
#define CMD2SCR_TRANSLATE_COMMAND_FIELDS_H_

enum FieldKind { kAWord, kBWord, kCText, kDText };

// Word indexes 0 to 125 per list. A byte stored in a 127-character piece at
// word index k needs the command word's first byte, k separators and the
// byte itself at distinct positions, so no piece stores above index 125.
const int kWordsPerList = 126;

// Bytes the record holds, all fields together.
const int kFieldLogSize = 128;

// Size of a buffer that any field's text fits into, its zero included.
const int kFieldTextSize = kFieldLogSize + 1;

// Consecutive log bytes of one field: from `start` up to the next run's
// start, or up to the count for the last run.
struct FieldRun {
  unsigned char tag;    // the field
  unsigned char start;  // its first byte in the log
};

// Number of field tags: 126 A words, the C and D texts, 126 B words.
const int kFieldTagCount = 2 * kWordsPerList + 2;

struct CommandFields {
  int hyphen_at;   // offset in the piece of the hyphen that started the
                   // D text, or -1
  int ignored_at;  // offset in the piece of the semicolon or apostrophe
                   // that ignores the line, or -1
  int count;                      // bytes stored, all fields together
  int run_count;                  // runs in use
  char bytes[kFieldLogSize];      // the stored bytes, in stored order
  FieldRun runs[kFieldLogSize];   // the runs, in stored order
  // One bit per tag: the field holds bytes. Only for those fields is
  // first_run meaningful.
  unsigned char holds_bytes[(kFieldTagCount + 7) / 8];
  unsigned char first_run[kFieldTagCount];  // the field's first run
  unsigned char next_run[kFieldLogSize];    // the run's field's next run,
                                            // or kFieldLogSize for none
};

// Makes every field empty and sets both offsets to -1. Costs nothing per
// byte stored before.
void clear_fields(CommandFields& fields);

// Appends `byte` to the end of the field's text. Gives 0, or -1 with the
// record unchanged when the byte is zero, the field does not exist (an
// index outside 0 to kWordsPerList - 1 for a word, other than 0 for a
// text) or the record is full.
int append_field_byte(CommandFields& fields, FieldKind kind, int index,
                      char byte);

// Appends the `length` bytes at `bytes`, none of them zero, to the end of
// the field's text, as that many append_field_byte calls would. Gives 0, or
// -1 when the field does not exist (nothing stored) or the record has no
// room for all of them (it is filled up with the first ones).
int append_field_bytes(CommandFields& fields, FieldKind kind, int index,
                       const char* bytes, int length);

// True when the field holds at least one byte; false for fields that do
// not exist.
bool field_is_set(const CommandFields& fields, FieldKind kind, int index);

// Copies the field's text into `out` with a terminating zero (an empty
// text for fields that do not exist). Gives its length, or -1 when it does
// not fit in `capacity` bytes (then `out` holds as much as fits,
// terminated, if `capacity` is positive). kFieldTextSize always fits.
int read_field(const CommandFields& fields, FieldKind kind, int index,
               char* out, int capacity);

// Replaces the field's text by `text`; every other field keeps its bytes.
// Gives 0, or -1 with the record unchanged when the field does not exist
// or the record has no room for the new text.
int set_field(CommandFields& fields, FieldKind kind, int index,
              const char* text);

#endif  // CMD2SCR_TRANSLATE_COMMAND_FIELDS_H_
