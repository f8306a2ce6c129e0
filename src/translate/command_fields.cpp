#include "translate/command_fields.h"

#include "dostext/text.h"

namespace {

// Moves the own bytes that runs still use to the start of the store, in
// the order of the runs, and points the runs at their new place.
void compact_own_store(CommandFields& fields) {
  char kept[kOwnStoreSize];
  int kept_count = 0;
  for (int i = 0; i < fields.run_count; ++i) {
    FieldRun& run = fields.runs[i];
    if (run.start < kOwnRunStart)
      continue;
    int length = run_length(run);
    __builtin_memcpy(kept + kept_count, run_bytes(fields, run),
                     (unsigned)length);
    run.start = (unsigned char)(kOwnRunStart + kept_count);
    kept_count += length;
  }
  __builtin_memcpy(fields.own_store, kept, (unsigned)kept_count);
  fields.own_count = kept_count;
}

// Room for `length` more own bytes, which the record has room for: gives
// their offset in the store. The store holds as much as the record, so
// the bytes in use always leave room once made compact.
int own_room(CommandFields& fields, int length) {
  if (fields.own_count + length > kOwnStoreSize)
    compact_own_store(fields);
  return fields.own_count;
}

// Makes first_run, the kMoreRuns marks and the count say again what the
// runs hold, after runs were taken out.
void index_runs(CommandFields& fields) {
  __builtin_memset(fields.first_run, 0, sizeof fields.first_run);
  int runs = fields.run_count;
  fields.run_count = 0;
  for (int i = 0; i < runs; ++i) {
    FieldRun run = fields.runs[i];
    add_field_run(fields, run.tag, run.start, run_length(run));
  }
}

// Adds the `length` own bytes at offset `at` of the store to the end of
// the field with `tag`, in runs of at most kMaxRunLength.
void add_own_runs(CommandFields& fields, int tag, int at, int length) {
  while (length > 0) {
    int part = length < kMaxRunLength ? length : kMaxRunLength;
    add_field_run(fields, tag, kOwnRunStart + at, part);
    at += part;
    length -= part;
  }
}

// Takes every run of the field with `tag` out; the other runs keep their
// order.
void remove_runs(CommandFields& fields, int tag) {
  int kept = 0;
  for (int i = 0; i < fields.run_count; ++i) {
    if (fields.runs[i].tag != tag)
      fields.runs[kept++] = fields.runs[i];
  }
  fields.run_count = kept;
  index_runs(fields);
}

// Number of bytes the field with `tag` holds.
int tagged_count(const CommandFields& fields, int tag) {
  int found = 0;
  for (int i = 0; i < fields.run_count; ++i) {
    if (fields.runs[i].tag == tag)
      found += run_length(fields.runs[i]);
  }
  return found;
}

// True when one of the `length` bytes at `bytes` is a line feed.
bool holds_line_feed(const char* bytes, int length) {
  for (int i = 0; i < length; ++i) {
    if (bytes[i] == '\n')
      return true;
  }
  return false;
}

}  // namespace

int stored_bytes(const CommandFields& fields) {
  int count = 0;
  for (int i = 0; i < fields.run_count; ++i)
    count += run_length(fields.runs[i]);
  return count;
}

int append_field_byte(CommandFields& fields, FieldKind kind, int index,
                      char byte) {
  return append_counted_field_byte(fields, kind, index, byte,
                                   stored_bytes(fields));
}

int append_counted_field_byte(CommandFields& fields, FieldKind kind, int index,
                              char byte, int stored) {
  if (byte == 0)
    return -1;
  if (byte == '\n')
    fields.may_hold_line_feed = true;
  int tag = field_tag(kind, index);
  if (tag < 0 || stored >= kMaxStoredBytes)
    return -1;
  int at = own_room(fields, 1);
  fields.own_store[at] = byte;
  ++fields.own_count;
  // A byte behind the last run's, for the same field, makes it longer.
  int start = kOwnRunStart + at;
  if (fields.run_count > 0) {
    FieldRun& last = fields.runs[fields.run_count - 1];
    int length = run_length(last);
    if (last.tag == tag && last.start + length == start &&
        length < kMaxRunLength) {
      ++last.packed_length;
      return 0;
    }
  }
  add_field_run(fields, tag, start, 1);
  return 0;
}

int read_field(const CommandFields& fields, FieldKind kind, int index,
               char* out, int capacity) {
  if (capacity <= 0)
    return -1;
  int tag = field_tag(kind, index);
  int length = 0;
  bool fits = true;
  int i = tag >= 0 ? fields.first_run[tag] - 1 : -1;
  for (; i >= 0 && i < fields.run_count && fits; ++i) {
    const FieldRun& run = fields.runs[i];
    if (run.tag != tag)
      continue;
    int part = run_length(run);
    if (length + part >= capacity) {
      part = capacity - 1 - length;
      fits = false;
    }
    __builtin_memcpy(out + length, run_bytes(fields, run), (unsigned)part);
    length += part;
  }
  out[length] = 0;
  return fits ? length : -1;
}

int copy_joined_field(const CommandFields& fields, int tag, char* out) {
  int length = 0;
  for (int i = fields.first_run[tag] - 1; i < fields.run_count; ++i) {
    const FieldRun& run = fields.runs[i];
    if (run.tag != tag)
      continue;
    copy_blocks(out + length, run_bytes(fields, run), run_length(run));
    length += run_length(run);
  }
  return length;
}

int set_field(CommandFields& fields, FieldKind kind, int index,
              const char* text) {
  int tag = field_tag(kind, index);
  if (tag < 0)
    return -1;
  int length = text_length(text);
  if (length > 0 && length <= 8 && !holds_line_feed(text, length)) {
    char block[8] = {};
    __builtin_memcpy(block, text, (unsigned)length);
    if (rename_lone_run(fields, tag, block, length))
      return 0;
  }
  int held = tagged_count(fields, tag);
  if (stored_bytes(fields) - held + length > kMaxStoredBytes)
    return -1;
  if (holds_line_feed(text, length))
    fields.may_hold_line_feed = true;
  // A field of one run, such as the command word that the translator
  // renames, takes the new text where it stands in the order of the runs;
  // its old bytes are given up first, so that the store has room.
  if (length > 0 && length <= kMaxRunLength && held > 0 &&
      !tag_is_joined(fields, tag)) {
    FieldRun& run = first_run_of(fields, tag);
    run.packed_length = 0;
    int at = own_room(fields, length);
    __builtin_memcpy(fields.own_store + at, text, (unsigned)length);
    fields.own_count += length;
    run.start = (unsigned char)(kOwnRunStart + at);
    run.packed_length = (unsigned char)length;
    return 0;
  }
  if (held > 0)
    remove_runs(fields, tag);
  if (length == 0)
    return 0;
  int at = own_room(fields, length);
  __builtin_memcpy(fields.own_store + at, text, (unsigned)length);
  fields.own_count += length;
  add_own_runs(fields, tag, at, length);
  return 0;
}
