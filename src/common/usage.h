// The command lines that ask a program about itself instead of running it,
// answered alike by every program on every host: "--help" or "-h" (or "/?"
// on DOS and Windows) and "--version" as the only argument, and no argument
// at all; and the rule by which both programs know their options.
#ifndef CMD2SCR_COMMON_USAGE_H_
#define CMD2SCR_COMMON_USAGE_H_

#include "platform/host.h"
#include "platform/program.h"

// What a program says about itself.
struct ProgramUsage {
  const char* name;      // as it is called, and its manual page: "cmd2scr"
  const char* dos_name;  // the same on DOS and Windows: "CMD2SCR"
  const char* usage;     // its usage lines, each ended by a line feed
  const char* version;   // its version line: "cmd2scr 1.1.0" and a line feed
};

// True when `argument` is `option` (written in lower case) with the case
// of A to Z ignored: the options have always been read in any case. Only
// the whole word counts, never a part or a prefix of it.
bool is_option(const char* argument, const char* option);

// What answer_usage_request gives for a command line that runs the
// program; every exit status is 0 or more.
const int kRunProgram = -1;

// Answers arguments 1 to count-1 when they ask about the program rather
// than run it: "--help" or "-h" alone, in any case, or "/?" alone on DOS
// and Windows, and no argument at all, with the usage lines and then the line
// that says where the manual is; "--version" alone, in any case, with the
// version line. The lines go to standard output, ended as the host's
// console ends them (HostConventions::console_line_end). Gives the exit
// status: 0 for the usage or the version, `failed` for no argument at all
// or when the host refused the write. Gives kRunProgram, having written
// nothing, for any other command line: a file named "--help" or "-h" among
// other arguments is a file.
int answer_usage_request(Host& host, const HostConventions& conventions,
                         const ProgramUsage& program, int count,
                         const char* const* arguments, int failed);

#endif  // CMD2SCR_COMMON_USAGE_H_
