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

// Room that copy_field needs: any field's text and a machine word more,
// since it moves whole words and may write up to one past the text's end.
const int kFieldCopySize = kFieldLogSize + 8;

// Consecutive log bytes of one field: from `start` up to the next run's
// start, or up to the count for the last run.
struct FieldRun {
  unsigned char tag;    // the field
  unsigned char start;  // its first byte in the log
};

// Number of field tags: 126 A words, the C and D texts, 126 B words.
const int kFieldTagCount = 2 * kWordsPerList + 2;

// Tags fit one byte: A words take 0 to 125, the C text 126, the D text
// 127 and B words 128 to 253.
const int kCTextTag = kWordsPerList;
const int kDTextTag = kWordsPerList + 1;
const int kFirstBWordTag = kWordsPerList + 2;

struct CommandFields {
  int hyphen_at;   // offset in the piece of the hyphen that started the
                   // D text, or -1
  int ignored_at;  // offset in the piece of the semicolon or apostrophe
                   // that ignores the line, or -1
  bool may_hold_line_feed;  // a line feed may be among the stored bytes
  int count;                      // bytes stored, all fields together
  int run_count;                  // runs in use
  // The stored bytes, in stored order, and a word of slack behind them
  // that copy_field may read.
  char bytes[kFieldLogSize + 8];
  FieldRun runs[kFieldLogSize];   // the runs, in stored order
  // One bit per tag: the field holds bytes. Only for those fields is
  // first_run meaningful.
  unsigned char holds_bytes[(kFieldTagCount + 7) / 8];
  unsigned char first_run[kFieldTagCount];  // the field's first run
  unsigned char next_run[kFieldLogSize];    // the run's field's next run,
                                            // or kFieldLogSize for none
};

// Makes every field empty, sets both offsets to -1 and clears
// may_hold_line_feed. Costs nothing per byte stored before; inline, since
// the tokenizer clears the record for every piece.
inline void clear_fields(CommandFields& fields) {
  fields.hyphen_at = -1;
  fields.ignored_at = -1;
  fields.may_hold_line_feed = false;
  fields.count = 0;
  fields.run_count = 0;
  __builtin_memset(fields.holds_bytes, 0, sizeof fields.holds_bytes);
}

// Appends `byte` to the end of the field's text. Gives 0, or -1 with the
// record unchanged when the byte is zero, the field does not exist (an
// index outside 0 to kWordsPerList - 1 for a word, other than 0 for a
// text) or the record is full. A line feed sets may_hold_line_feed.
int append_field_byte(CommandFields& fields, FieldKind kind, int index,
                      char byte);

// The tag of a field, or -1 when the record has no such field. Inline,
// like the two tests below, since the translator asks for every field.
inline int field_tag(FieldKind kind, int index) {
  if (kind == kCText || kind == kDText)
    return index != 0 ? -1 : kind == kCText ? kCTextTag : kDTextTag;
  if (index < 0 || index >= kWordsPerList)
    return -1;
  return kind == kAWord ? index : kFirstBWordTag + index;
}

// True when the field with `tag`, a valid tag, holds at least one byte.
inline bool tag_holds_bytes(const CommandFields& fields, int tag) {
  return (fields.holds_bytes[tag >> 3] >> (tag & 7)) & 1;
}

// True when the field holds at least one byte; false for fields that do
// not exist.
inline bool field_is_set(const CommandFields& fields, FieldKind kind,
                         int index) {
  int tag = field_tag(kind, index);
  return tag >= 0 && tag_holds_bytes(fields, tag);
}

// Makes the last run one of the field with `tag`, a valid tag, so that
// the caller can store bytes of that field straight at the end of the log:
// at `bytes[count]` onward, raising `count`, up to kFieldLogSize. The
// caller must store at least one byte (an empty run would make an empty
// field count as set), and the log must not be full. Inline for the
// tokenizer, which begins a run for nearly every word.
inline void begin_field_bytes(CommandFields& fields, int tag);

// begin_field_bytes for a field that holds bytes in an earlier run: the
// new run is linked behind them.
void begin_chained_run(CommandFields& fields, int tag);

inline void begin_field_bytes(CommandFields& fields, int tag) {
  int last = fields.run_count - 1;
  if (last >= 0 && fields.runs[last].tag == tag)
    return;
  if (tag_holds_bytes(fields, tag)) {
    begin_chained_run(fields, tag);
    return;
  }
  int run = fields.run_count++;
  fields.runs[run].tag = (unsigned char)tag;
  fields.runs[run].start = (unsigned char)fields.count;
  fields.next_run[run] = (unsigned char)kFieldLogSize;
  fields.holds_bytes[tag >> 3] |= (unsigned char)(1 << (tag & 7));
  fields.first_run[tag] = (unsigned char)run;
}

// Copies the field's text into `out` with a terminating zero (an empty
// text for fields that do not exist). Gives its length, or -1 when it does
// not fit in `capacity` bytes (then `out` holds as much as fits,
// terminated, if `capacity` is positive). kFieldTextSize always fits.
int read_field(const CommandFields& fields, FieldKind kind, int index,
               char* out, int capacity);

// Copies `length` bytes from `from` to `to`, rounded up to whole 8-byte
// blocks up to 16: a field is mostly one short run, which this moves in
// one or two fixed-size copies rather than a call. (Written as a loop, the
// compiler would make it a call to memcpy again.)
inline void copy_blocks(char* to, const char* from, int length) {
#if defined(CMD2SCR_COMPACT)
  __builtin_memcpy(to, from, (unsigned)length);  // one call: less code
#else
  __builtin_memcpy(to, from, 8);
  if (length <= 8)
    return;
  __builtin_memcpy(to + 8, from + 8, 8);
  if (length > 16)
    __builtin_memcpy(to + 16, from + 16, (unsigned)(length - 16));
#endif
}

// copy_tagged_field of a field spread over several runs.
int copy_joined_field(const CommandFields& fields, int tag, char* out);

// Copies the text of the field with `tag`, a valid tag of a field that
// holds bytes, without a zero, to `out`, which has room for
// kFieldCopySize bytes; the bytes behind the text may change. Gives its
// length.
inline int copy_tagged_field(const CommandFields& fields, int tag,
                             char* out) {
  int run = fields.first_run[tag];
  if (fields.next_run[run] != kFieldLogSize)
    return copy_joined_field(fields, tag, out);
  int start = fields.runs[run].start;
  int end = run + 1 < fields.run_count ? fields.runs[run + 1].start
                                       : fields.count;
  copy_blocks(out, fields.bytes + start, end - start);
  return end - start;
}

// copy_tagged_field by kind and index: gives 0 for an empty field or one
// that does not exist.
inline int copy_field(const CommandFields& fields, FieldKind kind, int index,
                      char* out) {
  int tag = field_tag(kind, index);
  if (tag < 0 || !tag_holds_bytes(fields, tag))
    return 0;
  return copy_tagged_field(fields, tag, out);
}

// Replaces the field's text by `text`; every other field keeps its bytes.
// Gives 0, or -1 with the record unchanged when the field does not exist
// or the record has no room for the new text.
int set_field(CommandFields& fields, FieldKind kind, int index,
              const char* text);

#endif  // CMD2SCR_TRANSLATE_COMMAND_FIELDS_H_
