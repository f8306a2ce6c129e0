// Filling a CommandFields record by hand, many bytes at once, for tests
// that need a record the tokenizer would not make (append_field_byte, of
// the record itself, adds one).
#ifndef CMD2SCR_TESTS_SUPPORT_FIELD_APPEND_H_
#define CMD2SCR_TESTS_SUPPORT_FIELD_APPEND_H_

#include "translate/command_fields.h"

// Appends the `length` bytes at `bytes`, none of them zero, to the end of
// the field's text. Gives 0, or -1 when the field does not exist (nothing
// stored) or the record has no room for all of them (it is filled up with
// the first ones). A line feed among them sets may_hold_line_feed.
inline int append_field_bytes(CommandFields& fields, FieldKind kind, int index,
                              const char* bytes, int length) {
  if (field_tag(kind, index) < 0)
    return -1;
  for (int i = 0; i < length; ++i) {
    if (append_field_byte(fields, kind, index, bytes[i]) != 0)
      return -1;
  }
  return 0;
}

#endif  // CMD2SCR_TESTS_SUPPORT_FIELD_APPEND_H_
