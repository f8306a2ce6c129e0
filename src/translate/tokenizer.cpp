#include "translate/tokenizer.h"

#include "translate/byte_classes.h"

namespace {

// What the scan carries from one byte to the next.
struct ScanState {
  FieldKind mode;   // kAWord, kBWord or kDText: where stored bytes go
  int word_index;   // the A or B word that receives the next stored byte
  int tag;          // the field of that mode and index, or -1 when the
                    // index is past the record's last word
  bool separated;   // a blank has advanced the word index since the last
                    // stored byte, so further blanks are dropped
};

}  // namespace

// Sets the mode and word index and the tag they select.
static void select_field(ScanState& state, FieldKind mode, int word_index) {
  state.mode = mode;
  state.word_index = word_index;
  state.tag = field_tag(mode, mode == kDText ? 0 : word_index);
}

// Moves on to the next word. The index stops one past the record's last
// word, which only a text longer than a piece can reach; the record refuses
// bytes there.
// The words of a list have consecutive tags, and the D text keeps its tag.
static void next_word(ScanState& state) {
  if (state.word_index >= kWordsPerList)
    return;
  ++state.word_index;
  if (state.mode != kDText)
    state.tag = state.word_index < kWordsPerList ? state.tag + 1 : -1;
}

#if !defined(CMD2SCR_COMPACT)
// store_run's copy: stores the ordinary bytes from `position` on at `log`
// (indexed like `text`) up to `stop`, and gives the position behind them.
// `*ended` tells that a byte that is not ordinary stopped the copy, so no
// byte is left to drop. While eight bytes of room remain, the room is
// checked once for eight bytes rather than for each, and the inner loop is
// unrolled, so a stored byte costs its look-up and its copy only.
static int copy_plain(const char* text, int position, int stop, char* log,
                      bool* ended) {
  for (; stop - position >= 8; position += 8) {
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
      if (byte_class(text[position + i]) != kPlain) {
        *ended = true;
        return position + i;
      }
      log[position + i] = text[position + i];
    }
  }
  for (; position < stop; ++position) {
    if (byte_class(text[position]) != kPlain) {
      *ended = true;
      return position;
    }
    log[position] = text[position];
  }
  return position;
}
#endif

// Stores the run of ordinary bytes that begins at `position` (at least one)
// in the current field, straight into the record's log, as far as it has
// room. Gives the position behind the run. The loop keeps one index: the
// log position is the text position moved by a fixed distance.
static int store_run(const char* text, int position, ScanState& state,
                     CommandFields& fields) {
  state.separated = false;
  if (state.tag >= 0 && fields.count < kFieldLogSize) {
    begin_field_bytes(fields, state.tag);
    char* log = fields.bytes + fields.count - position;
    int stop = position + kFieldLogSize - fields.count;
#if defined(CMD2SCR_COMPACT)
    while (position < stop && byte_class(text[position]) == kPlain) {
      log[position] = text[position];
      ++position;
    }
    fields.count = (int)(log + position - fields.bytes);
#else
    bool ended = false;
    position = copy_plain(text, position, stop, log, &ended);
    fields.count = (int)(log + position - fields.bytes);
    if (ended)
      return position;
#endif
  }
  // Bytes the record has no room for are dropped.
  while (byte_class(text[position]) == kPlain)
    ++position;
  return position;
}

// Stores one byte that the table does not class as ordinary: a hyphen
// outside the A words, a line feed inside the text, or the first byte.
static void store_byte(char byte, ScanState& state, CommandFields& fields) {
  state.separated = false;
  if (state.tag < 0 || fields.count >= kFieldLogSize)
    return;
  if (byte == '\n')
    fields.may_hold_line_feed = true;
  begin_field_bytes(fields, state.tag);
  fields.bytes[fields.count++] = byte;
}

// What one byte that is not ordinary does to the scan.
enum ScanStep {
  kScanGoesOn,       // the scan goes on behind the byte
  kScanIgnoresLine,  // the byte ignores the whole line
  kScanEnds,         // the text has ended
};

// Applies the byte at `position`, which is not ordinary and has the class
// `found`.
static ScanStep scan_special(const char* text, int position, ByteClass found,
                             ScanState& state, CommandFields& fields) {
  switch (found) {
    case kBlank:
      if (!state.separated) {
        next_word(state);
        state.separated = true;
      }
      return kScanGoesOn;
    case kSplit:
      // Unlike a blank these leave the separated flag alone, so a comma
      // next to a blank leaves an empty word between its neighbours.
      next_word(state);
      return kScanGoesOn;
    case kOpen:
      select_field(state, kBWord, 0);
      return kScanGoesOn;
    case kClose:
      return kScanGoesOn;
    case kHyphen:
      if (state.mode == kAWord) {
        select_field(state, kDText, state.word_index);
        fields.hyphen_at = position;
        return kScanGoesOn;
      }
      break;
    case kMark:
      fields.ignored_at = position;
      return kScanIgnoresLine;
    case kLineFeed:
      // The line feed that ends the text is never looked at.
      if (text[position + 1] == 0)
        return kScanEnds;
      break;
    case kTextEnd:
      return kScanEnds;
    case kPlain:
      break;
  }
  store_byte(text[position], state, fields);
  return kScanGoesOn;
}

// True when the byte at `position`, not the text's end, is the last one the
// scans look at: the last of the text, or the last before its final line
// feed.
static bool is_last_scanned(const char* text, int position) {
  char next = text[position + 1];
  return next == 0 || (next == '\n' && text[position + 2] == 0);
}

TokenizeResult tokenize_line(const char* text, CommandFields& fields) {
  clear_fields(fields);
  int position = 0;
  while (is_leading_filler(text[position]))
    ++position;
  // The first byte must stand before the last scanned one.
  if (text[position] == 0 || is_last_scanned(text, position))
    return kLineSplit;
  if (byte_class(text[position]) == kMark) {
    fields.ignored_at = position;
    return kLineIgnored;
  }
  // The first byte begins the command word whatever it is, a separator
  // included; the ordinary bytes behind it go with it.
  ScanState state;
  select_field(state, kAWord, 0);
  store_byte(text[position++], state, fields);
  for (;;) {
    ByteClass found = byte_class(text[position]);
    if (found == kPlain) {
      position = store_run(text, position, state, fields);
      found = byte_class(text[position]);
    }
    ScanStep step = scan_special(text, position, found, state, fields);
    if (step == kScanIgnoresLine)
      return kLineIgnored;
    if (step == kScanEnds)
      return kLineSplit;
    ++position;
  }
}
