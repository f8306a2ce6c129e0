// The split of one piece, the tokenizer's common path (tokenizer.h): in a
// header so that the conversion's loop, which splits every piece of the
// command file, has it inline, with no call and no saving of registers
// per piece.
//
// The tokenizer keeps its state in the code position: one loop for the A
// words, one for the B words and one for the D text (scan_in, which the
// optimizer makes three), so that no byte asks which field mode is on.
// The field scan (field_scan.h) finds the bytes that are not ordinary;
// the ordinary bytes between them go to the record as one run, which
// points into the text. The whole split is one function with its state in
// locals, so that the record's counts stay in registers while the runs
// are stored (a byte store into the record could otherwise change them,
// for all the compiler knows).
#ifndef CMD2SCR_TRANSLATE_PIECE_SPLIT_H_
#define CMD2SCR_TRANSLATE_PIECE_SPLIT_H_

#include "translate/byte_classes.h"
#include "translate/command_fields.h"
#include "translate/field_scan.h"
#include "translate/hot_inline.h"

static_assert(FieldScan::kReadSlack <= kFieldReadSlack,
              "a split text is readable as far as the field scan reads");

namespace piece_split {

// Where stored bytes go: the A words, the B words or the D text.
enum FieldMode { kWordMode, kListMode, kTextMode };

// The class of byte_classes.h that `found` has as the mode acts on it: a
// line feed inside the text is stored like any byte (only tokenize_line's
// texts hold one), and among the B words and in the D text
// (`hyphen_is_plain`) a hyphen is too.
constexpr ByteClass acted_class(ByteClass found, bool hyphen_is_plain) {
  return found == kLineFeed || (found == kHyphen && hyphen_is_plain) ? kPlain
                                                                     : found;
}

// acted_class of `byte` in `mode`: from a table for each mode, made from
// the rule above; the small build asks the rule instead.
#if defined(CMD2SCR_COMPACT)
inline ByteClass mode_class(char byte, FieldMode mode) {
  return acted_class(byte_class(byte), mode != kWordMode);
}
#else
struct ModeClasses {
  ByteClass of[256];
};

constexpr ModeClasses make_mode_classes(bool hyphen_is_plain) {
  ModeClasses classes = {};
  for (int i = 0; i < 256; ++i)
    classes.of[i] = acted_class(kByteClasses.of[i], hyphen_is_plain);
  return classes;
}

inline constexpr ModeClasses kWordClasses = make_mode_classes(false);
inline constexpr ModeClasses kListClasses = make_mode_classes(true);

inline ByteClass mode_class(char byte, FieldMode mode) {
  const ModeClasses& classes = mode == kWordMode ? kWordClasses : kListClasses;
  return classes.of[(unsigned char)byte];
}
#endif

// How a mode's loop ended.
enum ModeEnd { kEndsInList, kEndsInText, kEndsSplit, kEndsIgnored };

// The state of one split: where the scan stands, the start of the run of
// bytes to be stored that it has passed, the field that takes them, and
// whether a blank has advanced the word index since the last stored byte
// (further blanks are then dropped); and the record's count of runs,
// written back at the end.
struct Split {
  FieldScan::Cursor cursor;
  const char* text;
  int end;
  int start;
  int tag;
  bool after_blank;
  int run_count;
  CommandFields* fields;
};

// Adds the bytes passed since the last run, if any, up to `at`, to the
// field `split.tag`, and goes on behind the byte at `at`.
inline void store_passed(Split& split, int at) {
  if (at > split.start) {
    add_counted_run(*split.fields, split.run_count, split.tag, split.start,
                    at - split.start);
    split.after_blank = false;
  }
  split.start = at + 1;
}

// The loop of one mode, from the run that begins at `split.start`: until
// the text ends, the line is ignored or the mode changes. Inline with a
// constant mode at each call, so each mode gets its own loop.
inline ModeEnd scan_in(Split& split, FieldMode mode) {
  for (;;) {
    int at = split.end;
    ByteClass found = FieldScan::next(split.cursor, &at)
                          ? mode_class(split.text[at], mode)
                          : kTextEnd;
    if (found == kPlain)
      continue;  // a byte the field scan could not rule out
    store_passed(split, at);
    if (found == kBlank) {
      // A run of blanks advances the word index once; in the D text it
      // only sets the flag, which matters to a B word 0 behind it.
      if (!split.after_blank && mode != kTextMode)
        ++split.tag;
      split.after_blank = true;
      continue;
    }
    switch (found) {
      case kSplit:
        if (mode != kTextMode)
          ++split.tag;
        break;
      case kOpen:
        if (mode != kListMode)
          return kEndsInList;
        split.tag = kFirstBWordTag;
        break;
      case kHyphen:  // only among the A words
        split.fields->hyphen_at = at;
        return kEndsInText;
      case kMark: split.fields->ignored_at = at; return kEndsIgnored;
      case kTextEnd: return kEndsSplit;
      default:  // a closing parenthesis, dropped
        break;
    }
  }
}

// The main scan from the command word's first byte at `first`, which is
// stored whatever it is. True when the line is to be ignored.
HOT_INLINE bool split_words(const char* text, int first, int length,
                            CommandFields& fields) {
  Split split;
  FieldScan::start(split.cursor, text, first + 1, length);
  split.text = text;
  split.end = length;
  split.start = first;
  split.tag = 0;
  split.after_blank = false;
  split.run_count = 0;
  split.fields = &fields;
  ModeEnd end = scan_in(split, kWordMode);
  if (end == kEndsInText) {
    split.tag = kDTextTag;
    end = scan_in(split, kTextMode);
  }
  // Only the B words follow the B words.
  while (end == kEndsInList) {
    split.tag = kFirstBWordTag;
    end = scan_in(split, kListMode);
  }
  fields.run_count = split.run_count;
  return end == kEndsIgnored;
}

// Splits `length` characters at `text` (at most kSplitTextSize) into
// `fields`, which is clear. True when the line is to be ignored
// (tokenize_piece's kLineIgnored).
HOT_INLINE bool split_piece(const char* text, int length,
                            CommandFields& fields) {
  fields.text = text;
  int at = 0;
  while (at < length && is_leading_filler(text[at]))
    ++at;
  // The first byte must stand before the last one looked at; a zero byte
  // ends the text.
  if (at + 1 >= length || text[at] == 0 || text[at + 1] == 0)
    return false;
  if (byte_class(text[at]) == kMark) {
    fields.ignored_at = at;
    return true;
  }
  return split_words(text, at, length, fields);
}

// tokenize_piece (tokenizer.h): clears `fields` (reset_fields) and splits
// at most kSplitTextSize of the `length` characters at `text` into it.
// True when the line is to be ignored.
HOT_INLINE bool split_new_piece(const char* text, int length,
                                CommandFields& fields) {
  reset_fields(fields);
  if (length > kSplitTextSize)
    length = kSplitTextSize;
  return split_piece(text, length, fields);
}

}  // namespace piece_split

#endif  // CMD2SCR_TRANSLATE_PIECE_SPLIT_H_
