#include "cmd2chk/calls.h"

#include "translate/script_forms.h"

using script_writer::kGosubLead;
using script_writer::kIndexClose;
using script_writer::kSignatureLead;

static const int kSignatureSlot = kCallSlots - 1;
static const int kDTextSlot = kCallSlots - 2;
static const int kCTextSlot = kCallSlots - 3;

void clear_calls(CallTable& table) {
  for (int slot = 0; slot < kCallSlots; ++slot)
    table.values[slot].set = false;
  table.used = 0;
}

// Moves every value still set to the front of the pool, in pool order.
static void compact_pool(CallTable& table) {
  int kept = 0;
  for (int at = 0; at < table.used;) {
    int slot = (unsigned char)table.pool[at];
    int length = (unsigned char)table.pool[at + 1];
    CallValue& value = table.values[slot];
    if (value.set && value.at == at + 2) {
      __builtin_memmove(table.pool + kept, table.pool + at, length + 2);
      value.at = (unsigned short)(kept + 2);
      kept += length + 2;
    }
    at += length + 2;
  }
  table.used = kept;
}

// Sets `slot` to the `length` bytes at `bytes`.
static void set_value(CallTable& table, int slot, const char* bytes, int length,
                      int line, int command) {
  if (length > 255)
    length = 255;
  if (table.used + length + 2 > kCallPoolSize)
    compact_pool(table);
  CallValue& value = table.values[slot];
  value.set = false;
  if (table.used + length + 2 > kCallPoolSize)
    return;  // not reached: the pool holds every value at once
  table.pool[table.used] = (char)slot;
  table.pool[table.used + 1] = (char)length;
  __builtin_memcpy(table.pool + table.used + 2, bytes, (unsigned)length);
  value.set = true;
  value.length = (unsigned char)length;
  value.at = (unsigned short)(table.used + 2);
  value.line = line;
  value.command = command;
  table.used += length + 2;
}

// The slot that a script line of `length` bytes at `text` assigns, with
// the offset of its value's first byte in `*value_at`; -1 for other lines.
static int assigned_slot(const char* text, int length, int* value_at) {
  if (length >= kSignatureLead.length &&
      __builtin_memcmp(text, kSignatureLead.text, kSignatureLead.length) == 0) {
    *value_at = kSignatureLead.length;
    return kSignatureSlot;
  }
  if ((text[0] < 'A' || text[0] > 'D') || text[1] != '[')
    return -1;
  int index = 0;
  int at = 2;
  for (; text[at] >= '0' && text[at] <= '9'; ++at)
    index = index * 10 + (text[at] - '0');
  *value_at = at + kIndexClose.length;
  switch (text[0]) {
    case 'A': return index;
    case 'B': return kWordsPerList + index;
    case 'C': return kCTextSlot;
    default: return kDTextSlot;
  }
}

int take_script(CallTable& table, const char* script, int line, int command,
                const char** name) {
  int name_length = 0;
  for (const char* text = script; *text != 0;) {
    int length = 0;
    while (text[length] != 0 &&
           !(text[length] == '\r' && text[length + 1] == '\n'))
      ++length;
    int value_at;
    int slot = assigned_slot(text, length, &value_at);
    if (slot >= 0 && length > value_at) {
      set_value(table, slot, text + value_at, length - value_at - 1, line,
                command);
    } else if (length > kGosubLead.length &&
               __builtin_memcmp(text, kGosubLead.text, kGosubLead.length) ==
                   0) {
      *name = text + kGosubLead.length;
      name_length = length - kGosubLead.length;
    }
    text += length;
    if (*text != 0)
      text += 2;
  }
  return name_length;
}

// Writes the name of the variable in `slot`: A[1], B[0], C[0], D[0], SG.
static void put_variable_name(Output& out, int slot) {
  if (slot == kSignatureSlot) {
    put_text(out, "SG");
    return;
  }
  bool list = slot < kCTextSlot;
  static const char kLetters[] = "ABCD";
  int letter = slot < kWordsPerList ? 0 : list ? 1 : slot - kCTextSlot + 2;
  put_bytes(out, &kLetters[letter], 1);
  put_bytes(out, "[", 1);
  put_number(out, list ? slot % kWordsPerList : 0);
  put_bytes(out, "]", 1);
}

void list_variables(Output& out, const CallTable& table, int command,
                    const char* line_end) {
  for (int slot = 0; slot < kCallSlots; ++slot) {
    const CallValue& value = table.values[slot];
    if (!value.set)
      continue;
    put_text(out, "  ");
    put_variable_name(out, slot);
    put_text(out, " = \"");
    put_shown(out, table.pool + value.at, value.length);
    put_text(out, "\"");
    if (value.command != command)
      put_pattern(out, " (from line %d)", "", value.line);
    put_text(out, line_end);
  }
}
