// Filling a CommandFields record by hand, many bytes at once, for tests
// that need a record the tokenizer would not make (append_field_byte, of
// the record itself, adds one).
#ifndef CMD2SCR_TESTS_SUPPORT_FIELD_APPEND_H_
#define CMD2SCR_TESTS_SUPPORT_FIELD_APPEND_H_

#include <cstring>

#include "translate/command_fields.h"

// Appends the `length` bytes at `bytes`, none of them zero, to the end of
// the field's text. Gives 0, or -1 when the field does not exist (nothing
// stored) or the record has no room for all of them (it is filled up with
// the first ones). A line feed among them sets may_hold_line_feed.
inline int append_field_bytes(CommandFields& fields, FieldKind kind,
                              int index, const char* bytes, int length) {
  if (std::memchr(bytes, '\n', (size_t)length) != nullptr)
    fields.may_hold_line_feed = true;
  int tag = field_tag(kind, index);
  if (tag < 0)
    return -1;
  int room = kFieldLogSize - fields.count;
  int stored = length < room ? length : room;
  if (stored > 0) {
    begin_field_bytes(fields, tag);
    std::memcpy(fields.bytes + fields.count, bytes, (size_t)stored);
    fields.count += stored;
  }
  return length <= room ? 0 : -1;
}

#endif  // CMD2SCR_TESTS_SUPPORT_FIELD_APPEND_H_
