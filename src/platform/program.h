// What a program gives the entries of platform/, and what they tell it:
// each host's entry (one file per host kind, entry_*.cpp) readies the host
// and hands the program its arguments through program_main, so both
// programs start alike on every host. Each program defines program_main
// and the constants below once.
#ifndef CMD2SCR_PLATFORM_PROGRAM_H_
#define CMD2SCR_PLATFORM_PROGRAM_H_

#include "platform/dos_names.h"
#include "platform/host.h"

// What the host's entry knows about the host beyond its files.
struct HostConventions {
  // DOS and Windows: the console's lines end in CR LF, "/?" asks a program
  // for its help, and a program expands the file names with "*" or "?"
  // itself (name_matcher.h).
  bool dos_conventions;
  // The double-byte characters of the host's texts as the host keeps them
  // (DOS's table), or null when the host gives none.
  const LeadByteTable* lead_bytes;
  // Where the host's packages put a program's manual, as the usage names
  // it: a pattern whose "%s" stands for the program's name, in upper case
  // on DOS and Windows ("man %s", "DOC\CMD2SCR\%s.DOC"); null when the
  // host has none to name.
  const char* manual_place;

  // The console's line end, for every line a program shows there: CR LF
  // on DOS and Windows, else a line feed. Given by dos_conventions, so
  // that the two cannot disagree.
  const char* console_line_end() const {
    return dos_conventions ? "\r\n" : "\n";
  }
};

// Runs the program on `host` with arguments 0 to count-1 (argument 0 is
// the program's name, which it never reads) and gives the exit status;
// everything the program held for a file or standard output is written
// out before it returns.
int program_main(Host& host, const HostConventions& conventions, int count,
                 const char* const* arguments);

// Argument 0 as the entries give it on the hosts that hand the program one
// command text to split (DOS, Windows): the program's name as each shows
// it.
extern const char kDosProgramName[];
extern const char kWindowsProgramName[];

// The exit status after Ctrl-C or Ctrl-Break (DOS, Windows), which stops a
// run at its next file call (or, when the run holds interrupts, at its
// end): a failure, never success, also when the break came too late to
// stop anything.
extern const int kBreakExitStatus;

#endif  // CMD2SCR_PLATFORM_PROGRAM_H_
