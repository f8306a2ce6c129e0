// The command line: four file-name slots and the "-ATO" run-mode switch.
#ifndef CMD2SCR_CMD2SCR_COMMAND_LINE_H_
#define CMD2SCR_CMD2SCR_COMMAND_LINE_H_

#include "platform/host_limits.h"

enum Slot { kCommandSlot, kWorkSlot, kHeaderSlot, kScriptSlot, kSlotCount };

struct CommandLine {
  // A slot is empty while its first byte is zero.
  char slots[kSlotCount][kNameSlotSize];
  // Set by a "-ATO" argument: rewrite the command file without its marked
  // lines instead of converting it.
  bool strip_marked;
};

// Empties every slot and clears the switch.
void init_command_line(CommandLine& line);

// Gives 1 when `argument` is the run-mode switch: its first four characters
// are "-ATO" in any case; whatever follows is not looked at.
int is_strip_switch(const char* argument);

// Reads arguments 1 to count-1 in order. The switch sets strip_marked; every
// other argument is copied into the first empty of slots 1 to 3, or else
// replaces slot 4. Gives 0, or 1 with `*refused` pointing at the first
// file-name argument longer than kMaxNameLength; the slots then hold what
// came before it, and no slot is ever written past its end.
int read_arguments(int count, const char* const* arguments, CommandLine& line,
                   const char** refused);

#endif  // CMD2SCR_CMD2SCR_COMMAND_LINE_H_
