#include "translate/command_fields.h"

#include "textio/text.h"

// Tags fit one byte: A words take 0 to 125, the C text 126, the D text
// 127 and B words 128 to 253.
static const int kCTextTag = kWordsPerList;
static const int kDTextTag = kWordsPerList + 1;
static const int kFirstBWordTag = kWordsPerList + 2;

// Tag of the field, or -1 when the record has no such field.
static int field_tag(FieldKind kind, int index) {
  bool is_word = kind == kAWord || kind == kBWord;
  if (is_word && (index < 0 || index >= kWordsPerList))
    return -1;
  if (!is_word && index != 0)
    return -1;
  switch (kind) {
    case kAWord: return index;
    case kBWord: return kFirstBWordTag + index;
    case kCText: return kCTextTag;
    case kDText: return kDTextTag;
  }
  return -1;
}

// Number of log entries that belong to the field with `tag`.
static int tagged_count(const CommandFields& fields, int tag) {
  int found = 0;
  for (int i = 0; i < fields.count; ++i) {
    if (fields.tags[i] == tag)
      ++found;
  }
  return found;
}

void clear_fields(CommandFields& fields) {
  fields.count = 0;
}

int append_field_byte(CommandFields& fields, FieldKind kind, int index,
                      char byte) {
  int tag = field_tag(kind, index);
  if (tag < 0 || byte == 0 || fields.count >= kFieldLogSize)
    return -1;
  fields.tags[fields.count] = (unsigned char)tag;
  fields.bytes[fields.count] = byte;
  ++fields.count;
  return 0;
}

bool field_is_set(const CommandFields& fields, FieldKind kind, int index) {
  int tag = field_tag(kind, index);
  if (tag < 0)
    return false;
  for (int i = 0; i < fields.count; ++i) {
    if (fields.tags[i] == tag)
      return true;
  }
  return false;
}

int read_field(const CommandFields& fields, FieldKind kind, int index,
               char* out, int capacity) {
  if (capacity <= 0)
    return -1;
  int tag = field_tag(kind, index);
  int length = 0;
  bool fits = true;
  for (int i = 0; tag >= 0 && i < fields.count; ++i) {
    if (fields.tags[i] != tag)
      continue;
    if (length + 1 >= capacity) {
      fits = false;
      break;
    }
    out[length++] = fields.bytes[i];
  }
  out[length] = 0;
  return fits ? length : -1;
}

// Drops the entries of the field with `tag`, keeping the order of the rest.
static void remove_tagged(CommandFields& fields, int tag) {
  int kept = 0;
  for (int i = 0; i < fields.count; ++i) {
    if (fields.tags[i] == tag)
      continue;
    fields.tags[kept] = fields.tags[i];
    fields.bytes[kept] = fields.bytes[i];
    ++kept;
  }
  fields.count = kept;
}

int set_field(CommandFields& fields, FieldKind kind, int index,
              const char* text) {
  int tag = field_tag(kind, index);
  if (tag < 0)
    return -1;
  int room = kFieldLogSize - fields.count + tagged_count(fields, tag);
  int length = text_length(text);
  if (length > room)
    return -1;
  remove_tagged(fields, tag);
  for (int i = 0; i < length; ++i)
    append_field_byte(fields, kind, index, text[i]);
  return 0;
}
