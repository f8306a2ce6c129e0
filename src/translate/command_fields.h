// CommandFields: the record of one split command line.
//
// A line has two lists of words (the A words, from the command word on, and
// the B words, from an opening parenthesis on) and two texts (C and D). The
// record copies no byte of them: it keeps runs, each a stretch of bytes of
// one field where the bytes stand, in the text the line was split from.
// That text is a piece in the command stream's reading buffer for the
// conversion (tokenize_piece), or the record's own copy of a text
// (tokenize_line). Each byte is thus copied once, from the reading buffer
// straight into the script line. A field is mostly one run; a field whose
// bytes lie apart (a closing parenthesis inside a word, blanks in the D
// text, a second parenthesis that fills the B words again) has several,
// and is read by joining them.
//
// Every stored byte comes from a distinct position of a piece of at most
// 127 characters, so a record holds at most 127 runs and 127 bytes from
// its text. Bytes that come from elsewhere (append_field_byte, set_field:
// the rewrite of a command word to "SENDT") go to the record's own bytes.
#ifndef CMD2SCR_TRANSLATE_COMMAND_FIELDS_H_
#define CMD2SCR_TRANSLATE_COMMAND_FIELDS_H_

#include "dostext/debug_check.h"
#include "dostext/dos_text.h"
#include "translate/hot_inline.h"

enum FieldKind { kAWord, kBWord, kCText, kDText };

// Word indexes 0 to 125 per list. A byte stored in a 127-character piece at
// word index k needs the command word's first byte, k separators and the
// byte itself at distinct positions, so no piece stores above index 125.
const int kWordsPerList = 126;

// Bytes the record holds, all fields together.
const int kMaxStoredBytes = 128;

// Characters of a text that the tokenizer looks at, at most: one piece.
const int kSplitTextSize = kMaxPieceLength;

// Size of a buffer that any field's text fits into, its zero included.
const int kFieldTextSize = kMaxStoredBytes + 1;

// Bytes that may be read behind the end of a text split into the record,
// by the field scan (field_scan.h) and by code that moves fields in whole
// blocks (copy_blocks): the text must be readable that far. The small
// build reads exact counts.
#if defined(CMD2SCR_COMPACT)
const int kFieldReadSlack = 0;
#else
const int kFieldReadSlack = 32;
#endif

// Room that copy_field needs: any field's text and a block more, since it
// moves whole blocks and may write up to 16 bytes past the text's end.
const int kFieldCopySize = kMaxStoredBytes + 16;

// Number of field tags: 126 A words, the C and D texts, 126 B words.
const int kFieldTagCount = 2 * kWordsPerList + 2;

// Tags fit one byte: A words take 0 to 125, the C text 126, the D text
// 127 and B words 128 to 253.
const int kCTextTag = kWordsPerList;
const int kDTextTag = kWordsPerList + 1;
const int kFirstBWordTag = kWordsPerList + 2;

// Runs a record holds: one per stored byte at most.
const int kMaxFieldRuns = kMaxStoredBytes;

// A run's start below this is an offset in the split text; from it on,
// the start less this is an offset in the record's own store of bytes,
// which holds what append_field_byte and set_field store.
const int kOwnRunStart = kSplitTextSize + 1;
const int kOwnStoreSize = 256 - kOwnRunStart;

// Consecutive bytes of the field `tag`, from `start` (in the text or in
// the own store). Three bytes: a record holds up to 128 of them.
struct FieldRun {
  unsigned char start;
  unsigned char tag;
  unsigned char packed_length;  // the run's length, up to kMaxRunLength,
                                // and kMoreRuns on a field's first run
                                // when later runs follow
};

// Bytes in one run, and the bit that marks a field of several runs.
const int kMaxRunLength = 0x7F;
const int kMoreRuns = 0x80;

// The number of bytes of `run`.
inline int run_length(const FieldRun& run) {
  return run.packed_length & kMaxRunLength;
}

struct CommandFields {
  int hyphen_at;   // offset in the text of the hyphen that started the D
                   // text, or -1
  int ignored_at;  // offset in the text of the semicolon or apostrophe
                   // that ignores the line, or -1
  bool may_hold_line_feed;       // a line feed may be among the stored bytes
  const char* text;              // the text split into the record
  int run_count;                 // runs in use
  int own_count;                 // bytes in use in `own_store`
  FieldRun runs[kMaxFieldRuns];  // in stored order
  // The first run of each field, plus one; 0 for a field that holds no
  // byte.
  unsigned char first_run[kFieldTagCount];
  // tokenize_line's copy of its text, which `text` then points to.
  char own_text[kSplitTextSize + kFieldReadSlack];
  char own_store[kOwnStoreSize + kFieldReadSlack];
};

static_assert(kMaxFieldRuns < 256, "a run number plus one fits a byte");
static_assert(kOwnRunStart == kMoreRuns, "is_lone_text_run tests one bit");
static_assert(kOwnStoreSize >= kMaxStoredBytes, "the own store holds a record");

// True when a run is a field's only run and its bytes stand in the text,
// the usual case: the bytes are fields.text + run.start, and
// run.packed_length is their number. kOwnRunStart and kMoreRuns are
// the same bit, so one test finds both. Asked of the run's two bytes, for
// a caller that holds them in locals while it stores into the record, or
// of the run.
HOT_INLINE bool is_lone_text_run(int start, int packed_length) {
  return ((start | packed_length) & kMoreRuns) == 0;
}
HOT_INLINE bool is_lone_text_run(const FieldRun& run) {
  return is_lone_text_run(run.start, run.packed_length);
}

// Where the bytes of `run` stand.
inline const char* run_bytes(const CommandFields& fields, const FieldRun& run) {
  return run.start < kOwnRunStart
             ? fields.text + run.start
             : fields.own_store + (run.start - kOwnRunStart);
}

// The part of clearing a record that does not depend on its runs: both
// offsets -1, may_hold_line_feed false, no text, no runs, no own bytes.
inline void clear_record_counts(CommandFields& fields) {
  fields.hyphen_at = -1;
  fields.ignored_at = -1;
  fields.may_hold_line_feed = false;
  fields.text = 0;
  fields.run_count = 0;
  fields.own_count = 0;
}

// Makes every field empty, sets both offsets to -1, clears
// may_hold_line_feed and forgets the text. Works on a record in any state.
inline void clear_fields(CommandFields& fields) {
  clear_record_counts(fields);
  __builtin_memset(fields.first_run, 0, sizeof fields.first_run);
}

// clear_fields of a record that clear_fields made, or that has been
// filled since (a record of static storage, all zero bytes, is one too):
// only the fields that hold bytes are touched, so a record of a few words
// is cleared with a few stores. Inline, since the conversion clears the
// record for every piece.
inline void reset_fields(CommandFields& fields) {
  for (int i = 0; i < fields.run_count; ++i)
    fields.first_run[fields.runs[i].tag] = 0;
  clear_record_counts(fields);
}

// The tag of a field, or -1 when the record has no such field. Inline,
// like the tests below, since the translator asks for every field.
inline int field_tag(FieldKind kind, int index) {
  if (kind == kCText || kind == kDText)
    return index != 0 ? -1 : kind == kCText ? kCTextTag : kDTextTag;
  if (index < 0 || index >= kWordsPerList)
    return -1;
  return kind == kAWord ? index : kFirstBWordTag + index;
}

// True when the field with `tag`, a valid tag, holds at least one byte.
inline bool tag_holds_bytes(const CommandFields& fields, int tag) {
  return fields.first_run[tag] != 0;
}

// The first run of the field with `tag`, which holds bytes.
HOT_INLINE const FieldRun& first_run_of(const CommandFields& fields, int tag) {
  return fields.runs[fields.first_run[tag] - 1];
}
HOT_INLINE FieldRun& first_run_of(CommandFields& fields, int tag) {
  return fields.runs[fields.first_run[tag] - 1];
}

// True when the field holds at least one byte; false for fields that do
// not exist.
inline bool field_is_set(const CommandFields& fields, FieldKind kind,
                         int index) {
  int tag = field_tag(kind, index);
  return tag >= 0 && tag_holds_bytes(fields, tag);
}

// The number of bytes stored, all fields together.
int stored_bytes(const CommandFields& fields);

// True when the field with `tag`, which holds bytes, has more than one
// run.
inline bool tag_is_joined(const CommandFields& fields, int tag) {
  return first_run_of(fields, tag).packed_length & kMoreRuns;
}

// Adds `length` bytes (1 to kMaxRunLength) from `start` (an offset in the
// text, or kOwnRunStart and more for the own store) to the end of the
// field with `tag`, a valid tag, as a run of their own, and counts it in
// `run_count`, the record's count of runs. The record must have room for
// a run. The count is passed in so that a caller that adds many runs (the
// tokenizer, for nearly every word) keeps it in a register and writes it
// back once: a byte stored into the record could otherwise change it, for
// all the compiler knows.
HOT_INLINE void add_counted_run(CommandFields& fields, int& run_count, int tag,
                                int start, int length) {
  DEBUG_CHECK(run_count >= 0 && run_count < kMaxFieldRuns);
  DEBUG_CHECK(tag >= 0 && tag < kFieldTagCount);
  DEBUG_CHECK(length >= 1 && length <= kMaxRunLength);
  DEBUG_CHECK(start >= 0);
  DEBUG_CHECK(start < kOwnRunStart
                  ? start + length <= kSplitTextSize
                  : start + length <= kOwnRunStart + kOwnStoreSize);
  FieldRun& added = fields.runs[run_count++];
  added.start = (unsigned char)start;
  added.tag = (unsigned char)tag;
  added.packed_length = (unsigned char)length;
  unsigned char& first = fields.first_run[tag];
  if (first == 0)
    first = (unsigned char)run_count;
  else  // rare: the field is joined
    fields.runs[first - 1].packed_length |= kMoreRuns;
}

// add_counted_run with the record's own count.
inline void add_field_run(CommandFields& fields, int tag, int start,
                          int length) {
  add_counted_run(fields, fields.run_count, tag, start, length);
}

// Appends `byte` to the end of the field's text, in the record's own
// bytes. Gives 0, or -1 with the record unchanged when the byte is zero,
// the field does not exist (an index outside 0 to kWordsPerList - 1 for a
// word, other than 0 for a text) or the record is full. A line feed sets
// may_hold_line_feed.
int append_field_byte(CommandFields& fields, FieldKind kind, int index,
                      char byte);

// append_field_byte for a caller that counts what the record stores:
// `stored` is what stored_bytes would give, so that the bytes of a long
// field need no count each.
int append_counted_field_byte(CommandFields& fields, FieldKind kind, int index,
                              char byte, int stored);

// Copies the field's text into `out` with a terminating zero (an empty
// text for fields that do not exist). Gives its length, or -1 when it does
// not fit in `capacity` bytes (then `out` holds as much as fits,
// terminated, if `capacity` is positive). kFieldTextSize always fits.
int read_field(const CommandFields& fields, FieldKind kind, int index,
               char* out, int capacity);

// Copies `length` bytes from `from` to `to`, rounded up to whole 8-byte
// blocks up to 16: a field is mostly one short run, which this moves in
// one or two fixed-size copies rather than a call. Both sides must have
// room for kFieldReadSlack bytes behind the `length`. (Written as a loop,
// the compiler would make it a call to memcpy again.)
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
inline int copy_tagged_field(const CommandFields& fields, int tag, char* out) {
  if (tag_is_joined(fields, tag))
    return copy_joined_field(fields, tag, out);
  const FieldRun& run = first_run_of(fields, tag);
  int length = run.packed_length;  // no kMoreRuns: the one run
  copy_blocks(out, run_bytes(fields, run), length);
  return length;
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

// The bytes of the field with `tag`, which holds bytes, and their number:
// where they stand for a field of one run (the usual), else joined in
// `joined` (kFieldCopySize bytes). At least 8 bytes at the result are
// readable.
HOT_INLINE const char* field_bytes(const CommandFields& fields, int tag,
                                   char* joined, int* length) {
  const FieldRun& run = first_run_of(fields, tag);
  if ((run.packed_length & kMoreRuns) == 0) {
    *length = run.packed_length;
    return run_bytes(fields, run);
  }
  *length = copy_tagged_field(fields, tag, joined);
  return joined;
}

// Replaces the field's text by `text`, which must not lie in the record;
// every other field keeps its bytes. Gives 0, or -1 with the record
// unchanged when the field does not exist or the record has no room for
// the new text.
int set_field(CommandFields& fields, FieldKind kind, int index,
              const char* text);

// set_field's usual case, the translator's rename of a command word in a
// record straight from the tokenizer: the field with `tag`, a valid tag,
// is one run in the text, no own byte is in use, and the new text, the
// first `length` (1 to 8) of the 8 bytes at `block`, holds no line feed
// and is at most one byte longer than the old. Such a record stores at
// most kSplitTextSize bytes, all from the text, so the new text fits the
// record and the store, and only the run changes. Gives false, with the
// record unchanged, in any other case. Inline: the translator renames
// every SEND and IN.
static_assert(kSplitTextSize + 1 <= kMaxStoredBytes,
              "a text's bytes and one more fit the record");
inline bool rename_lone_run(CommandFields& fields, int tag, const char* block,
                            int length) {
  if (fields.own_count != 0 || !tag_holds_bytes(fields, tag))
    return false;
  FieldRun& run = first_run_of(fields, tag);
  if (!is_lone_text_run(run) || length > run.packed_length + 1)
    return false;
  __builtin_memcpy(fields.own_store, block, 8);
  fields.own_count = length;
  run.start = (unsigned char)kOwnRunStart;
  run.packed_length = (unsigned char)length;
  return true;
}

#endif  // CMD2SCR_TRANSLATE_COMMAND_FIELDS_H_
