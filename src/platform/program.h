// What a program gives the entries of platform/: each host's entry (one
// file per host kind, entry_*.cpp) readies the host and hands the
// program its arguments through program_main, so both programs start
// alike on every host. Each program defines these once.
#ifndef CMD2SCR_PLATFORM_PROGRAM_H_
#define CMD2SCR_PLATFORM_PROGRAM_H_

#include "platform/host.h"

// Runs the program on `host` with arguments 0 to count-1 (argument 0 is
// the program's name, which it never reads) and gives the exit status;
// everything the program held for a file or standard output is written
// out before it returns.
int program_main(Host& host, int count, const char* const* arguments);

// Argument 0 as the entries give it on the hosts that hand the program one
// command text to split (DOS, Windows): the program's name as each shows
// it.
extern const char kDosProgramName[];
extern const char kWindowsProgramName[];

#endif  // CMD2SCR_PLATFORM_PROGRAM_H_
