// What each subroutine sees, for "cmd2chk --calls": the script's variables
// as the commands set them. The script clears none of them between
// commands, so a subroutine also sees every value that an earlier command
// left.
#ifndef CMD2SCR_CMD2CHK_CALLS_H_
#define CMD2SCR_CMD2CHK_CALLS_H_

#include "cmd2chk/findings.h"
#include "translate/command_fields.h"

// A[0] to A[125], B[0] to B[125], C[0], D[0] and SG.
const int kCallSlots = 2 * kWordsPerList + 3;

// Room for every value at once. The script gets a list up to its first
// empty word, so a piece of 127 bytes that sets A[k] also sets A[1] to
// A[k-1], each with a byte and a separator, behind the command word:
// A[k] holds at most 127 - 2k bytes, B[k] (behind a parenthesis and
// B[0] to B[k-1]) 125 - 2k, D[0] 125 and SG 123. That is 8,186 bytes in
// all, 8,442 with the two bytes that head each value, and 8,571 with a
// value being set before the rest is moved up; the pool is that, rounded
// up to 16 bytes (the DOS build's segment has no room to spare).
const int kCallPoolSize = 8576;

struct CallValue {
  bool set;
  unsigned char length;
  unsigned short at;  // its bytes in the pool, behind a two-byte head
  int line;           // the line of the command that set it
  int command;        // that command's number
};

struct CallTable {
  CallValue values[kCallSlots];
  int used;  // pool bytes in use, live or not
  char pool[kCallPoolSize];
};

// Forgets every value.
void clear_calls(CallTable& table);

// Sets the variables that `script`, the script lines of command number
// `command` on line `line`, assigns. Gives the name that its gosub line
// calls, in `*name` with its length, or 0 when it calls nothing.
int take_script(CallTable& table, const char* script, int line, int command,
                const char** name);

// Writes every variable that is set, one line each, ending in `line_end`:
// "  A[1] = "x"", with " (from line N)" for a value that another command
// than `command` set.
void list_variables(Output& out, const CallTable& table, int command,
                    const char* line_end);

#endif  // CMD2SCR_CMD2CHK_CALLS_H_
