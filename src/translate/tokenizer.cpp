// The tokenizer keeps its state in the code position: one loop for the A
// words, one for the B words and one for the D text (split_fields, made
// three by the optimizer), so that no byte asks which field mode is on. Each loop passes a run of ordinary bytes at once
// and adds it to the record as one run, pointing into the text; only the
// bytes that are not ordinary (byte_classes.h) are looked at one by one.
#include "translate/tokenizer.h"

#include "translate/byte_classes.h"

namespace {

// The first byte at or after `at`, before `end`, that is not ordinary, or
// `end`. Four bytes a step where four are left, so that the bound is
// checked once for them.
inline int skip_plain(const char* text, int at, int end) {
#if !defined(CMD2SCR_COMPACT)
  for (; end - at >= 4; at += 4) {
    if (byte_class(text[at]) != kPlain)
      return at;
    if (byte_class(text[at + 1]) != kPlain)
      return at + 1;
    if (byte_class(text[at + 2]) != kPlain)
      return at + 2;
    if (byte_class(text[at + 3]) != kPlain)
      return at + 3;
  }
#endif
  while (at < end && byte_class(text[at]) == kPlain)
    ++at;
  return at;
}

// Where one loop of the scan stands: the next byte to look at, the start
// of the run of bytes to be stored that it has passed, and whether a blank
// has advanced the word index since the last stored byte (further blanks
// are then dropped).
struct Scan {
  const char* text;
  int end;
  int at;
  int start;
  bool separated;
};

// Passes the bytes that the current field takes, up to the next byte that
// the loop must act on, and gives its class (kTextEnd at the end).
// `hyphen_is_plain` for the B words and the D text, where a hyphen is
// stored. A line feed inside the text (tokenize_line's texts only) is
// stored like any byte.
inline ByteClass next_special(Scan& scan, CommandFields& fields,
                              bool hyphen_is_plain) {
  for (;;) {
    scan.at = skip_plain(scan.text, scan.at, scan.end);
    if (scan.at == scan.end)
      return kTextEnd;
    ByteClass found = byte_class(scan.text[scan.at]);
    if (found == kLineFeed)
      fields.may_hold_line_feed = true;
    else if (found != kHyphen || !hyphen_is_plain)
      return found;
    ++scan.at;
  }
}

// Adds the bytes passed since the last run, if any, to the field `tag`, and
// steps over the byte at the scan's position.
inline void store_passed(Scan& scan, CommandFields& fields, int tag) {
  if (scan.at > scan.start) {
    add_field_run(fields, tag, scan.start, scan.at - scan.start);
    scan.separated = false;
  }
  scan.start = ++scan.at;
}

// Where stored bytes go: the A words, the B words or the D text.
enum FieldMode { kWordMode, kListMode, kTextMode };

// The scan from the byte at `scan.at` on, in `mode`, storing in the field
// `tag`. A mode is left only for another (a hyphen among the A words
// starts the D text, an opening parenthesis the B words) and never
// entered again but for the B words, which a further parenthesis starts
// again at B word 0. Every call passes a constant mode, so the optimizer
// makes one loop of each mode, each knowing its own (the small build keeps
// one).
TokenizeResult split_fields(Scan& scan, CommandFields& fields,
                            FieldMode mode, int tag) {
  for (;;) {
    ByteClass found = next_special(scan, fields, mode != kWordMode);
    store_passed(scan, fields, tag);
    switch (found) {
      case kBlank:
        // A run of blanks advances the word index once; in the D text it
        // only sets the flag, which matters to a B word 0 behind it.
        if (!scan.separated && mode != kTextMode)
          ++tag;
        scan.separated = true;
        break;
      case kSplit:
        if (mode != kTextMode)
          ++tag;
        break;
      case kOpen:
        if (mode == kListMode) {
          tag = kFirstBWordTag;
          break;
        }
        return split_fields(scan, fields, kListMode, kFirstBWordTag);
      case kHyphen:  // only among the A words
        fields.hyphen_at = scan.at - 1;
        return split_fields(scan, fields, kTextMode, kDTextTag);
      case kMark:
        fields.ignored_at = scan.at - 1;
        return kLineIgnored;
      case kTextEnd:
        return kLineSplit;
      default:  // a closing parenthesis, dropped
        break;
    }
  }
}

// Splits `length` characters at `text` (at most kSplitTextSize) into
// `fields`, which is clear.
TokenizeResult split_piece(const char* text, int length,
                           CommandFields& fields) {
  fields.text = text;
  int at = 0;
  while (at < length && is_leading_filler(text[at]))
    ++at;
  // The first byte must stand before the last one looked at; a zero byte
  // ends the text.
  if (at + 1 >= length || text[at] == 0 || text[at + 1] == 0)
    return kLineSplit;
  if (byte_class(text[at]) == kMark) {
    fields.ignored_at = at;
    return kLineIgnored;
  }
  if (text[at] == '\n')
    fields.may_hold_line_feed = true;
  Scan scan;
  scan.text = text;
  scan.end = length;
  scan.at = at;
  scan.separated = false;
  // The command word's first byte is stored whatever it is.
  scan.start = scan.at++;
  return split_fields(scan, fields, kWordMode, 0);
}

}  // namespace

TokenizeResult tokenize_piece(const char* text, int length,
                              CommandFields& fields) {
  reset_fields(fields);
  if (length > kSplitTextSize)
    length = kSplitTextSize;
  return split_piece(text, length, fields);
}

TokenizeResult tokenize_line(const char* text, CommandFields& fields) {
  clear_fields(fields);
  int length = 0;
  while (length < kSplitTextSize && text[length] != 0)
    ++length;
  if (length > 0 && text[length] == 0 && text[length - 1] == '\n')
    --length;  // the line feed that ends the piece
  __builtin_memcpy(fields.own_text, text, (unsigned)length);
  return split_piece(fields.own_text, length, fields);
}
