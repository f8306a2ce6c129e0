#include "cmd2scr/command_line.h"

#include "dostext/text.h"

void init_command_line(CommandLine& line) {
  for (int slot = 0; slot < kSlotCount; ++slot)
    line.slots[slot][0] = 0;
  line.strip_marked = false;
}

int is_strip_switch(const char* argument) {
  return compare_nocase("-ATO", argument, 4) == 0 ? 1 : 0;
}

// The slot that the next file-name argument fills.
static int next_slot(const CommandLine& line) {
  for (int slot = kCommandSlot; slot < kScriptSlot; ++slot) {
    if (line.slots[slot][0] == 0)
      return slot;
  }
  return kScriptSlot;
}

int read_arguments(int count, const char* const* arguments, CommandLine& line,
                   const char** refused) {
  for (int i = 1; i < count; ++i) {
    const char* argument = arguments[i];
    if (is_strip_switch(argument)) {
      line.strip_marked = true;
      continue;
    }
    int length = text_length(argument);
    if (length > kMaxNameLength) {
      *refused = argument;
      return 1;
    }
    char* slot = line.slots[next_slot(line)];
    for (int k = 0; k <= length; ++k)
      slot[k] = argument[k];
  }
  return 0;
}
