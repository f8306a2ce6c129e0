#include "translate/command_fields.h"

#include "dostext/text.h"

// One past the last log byte of run `i`.
static int run_end(const CommandFields& fields, int i) {
  return i + 1 < fields.run_count ? fields.runs[i + 1].start : fields.count;
}

void begin_chained_run(CommandFields& fields, int tag) {
  int run = fields.run_count++;
  fields.runs[run].tag = (unsigned char)tag;
  fields.runs[run].start = (unsigned char)fields.count;
  fields.next_run[run] = (unsigned char)kFieldLogSize;
  // A field spread over several runs is rare (a second parenthesis): its
  // chain is walked to its end.
  int at = fields.first_run[tag];
  while (fields.next_run[at] != kFieldLogSize)
    at = fields.next_run[at];
  fields.next_run[at] = (unsigned char)run;
}

// Stores bytes known to fit, behind the log's last byte, in the field with
// `tag`: the last run grows when it is that field's, else a run begins.
static void store_bytes(CommandFields& fields, int tag, const char* bytes,
                        int length) {
  if (length <= 0)
    return;
  int last = fields.run_count - 1;
  if (last < 0 || fields.runs[last].tag != tag)
    begin_field_bytes(fields, tag);
  __builtin_memcpy(fields.bytes + fields.count, bytes, (unsigned)length);
  fields.count += length;
}

// Number of log bytes that belong to the field with `tag`.
static int tagged_count(const CommandFields& fields, int tag) {
  int found = 0;
  for (int i = 0; i < fields.run_count; ++i) {
    if (fields.runs[i].tag == tag)
      found += run_end(fields, i) - fields.runs[i].start;
  }
  return found;
}

// True when one of the `length` bytes at `bytes` is a line feed.
static bool holds_line_feed(const char* bytes, int length) {
  for (int i = 0; i < length; ++i) {
    if (bytes[i] == '\n')
      return true;
  }
  return false;
}

int append_field_byte(CommandFields& fields, FieldKind kind, int index,
                      char byte) {
  if (byte == 0)
    return -1;
  if (byte == '\n')
    fields.may_hold_line_feed = true;
  int tag = field_tag(kind, index);
  if (tag < 0 || fields.count >= kFieldLogSize)
    return -1;
  store_bytes(fields, tag, &byte, 1);
  return 0;
}

int read_field(const CommandFields& fields, FieldKind kind, int index,
               char* out, int capacity) {
  if (capacity <= 0)
    return -1;
  int tag = field_tag(kind, index);
  int i = kFieldLogSize;  // the run being read
  if (tag >= 0 && tag_holds_bytes(fields, tag))
    i = fields.first_run[tag];
  int length = 0;
  bool fits = true;
  for (; i != kFieldLogSize && fits; i = fields.next_run[i]) {
    int start = fields.runs[i].start;
    int run_length = run_end(fields, i) - start;
    if (length + run_length >= capacity) {
      run_length = capacity - 1 - length;
      fits = false;
    }
    __builtin_memcpy(out + length, fields.bytes + start, (unsigned)run_length);
    length += run_length;
  }
  out[length] = 0;
  return fits ? length : -1;
}

int copy_joined_field(const CommandFields& fields, int tag, char* out) {
  int length = 0;
  for (int i = fields.first_run[tag]; i != kFieldLogSize;
       i = fields.next_run[i]) {
    int start = fields.runs[i].start;
    int run_length = run_end(fields, i) - start;
    copy_blocks(out + length, fields.bytes + start, run_length);
    length += run_length;
  }
  return length;
}

// Drops the bytes of the field with `tag`, keeping the order of the rest
// and the offsets; runs that come to stand side by side for one field
// become one. The record is rebuilt in place: the run and the bytes being
// written never lie behind the ones still to be read.
static void remove_tagged(CommandFields& fields, int tag) {
  int old_count = fields.count;
  int old_run_count = fields.run_count;
  fields.count = 0;
  fields.run_count = 0;
  __builtin_memset(fields.holds_bytes, 0, sizeof fields.holds_bytes);
  for (int i = 0; i < old_run_count; ++i) {
    int run_tag = fields.runs[i].tag;
    int start = fields.runs[i].start;
    int end = i + 1 < old_run_count ? fields.runs[i + 1].start : old_count;
    if (run_tag == tag || end == start)
      continue;
    begin_field_bytes(fields, run_tag);
    __builtin_memmove(fields.bytes + fields.count, fields.bytes + start,
                      (unsigned)(end - start));
    fields.count += end - start;
  }
}

// Replaces the bytes of run `run`, the one run of its field, by the
// `length` bytes at `text` (at least one, with room for them) where the run
// stands: the bytes behind it move, and the later runs' starts with them.
static void replace_run(CommandFields& fields, int run, const char* text,
                        int length) {
  int start = fields.runs[run].start;
  int end = run_end(fields, run);
  int moved = length - (end - start);
  __builtin_memmove(fields.bytes + end + moved, fields.bytes + end,
                    (unsigned)(fields.count - end));
  __builtin_memcpy(fields.bytes + start, text, (unsigned)length);
  for (int i = run + 1; i < fields.run_count; ++i)
    fields.runs[i].start = (unsigned char)(fields.runs[i].start + moved);
  fields.count += moved;
}

int set_field(CommandFields& fields, FieldKind kind, int index,
              const char* text) {
  int tag = field_tag(kind, index);
  if (tag < 0)
    return -1;
  int length = text_length(text);
  bool line_feed = holds_line_feed(text, length);
  // A field of one run, such as the command word that the translator
  // renames, is replaced in place.
  if (length > 0 && tag_holds_bytes(fields, tag) &&
      fields.next_run[fields.first_run[tag]] == kFieldLogSize) {
    int run = fields.first_run[tag];
    int held = run_end(fields, run) - fields.runs[run].start;
    if (length > kFieldLogSize - fields.count + held)
      return -1;
    replace_run(fields, run, text, length);
    fields.may_hold_line_feed |= line_feed;
    return 0;
  }
  int room = kFieldLogSize - fields.count + tagged_count(fields, tag);
  if (length > room)
    return -1;
  remove_tagged(fields, tag);
  store_bytes(fields, tag, text, length);
  fields.may_hold_line_feed |= line_feed;
  return 0;
}
