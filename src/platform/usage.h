// The command lines that ask a program about itself instead of running it,
// answered alike by every program on every host: "--help" (or "/?" on DOS
// and Windows) and "--version" as the only argument, and no argument at
// all.
#ifndef CMD2SCR_PLATFORM_USAGE_H_
#define CMD2SCR_PLATFORM_USAGE_H_

#include "platform/host.h"
#include "platform/program.h"

// What a program says about itself.
struct ProgramUsage {
  const char* name;      // as it is called, and its manual page: "cmd2scr"
  const char* dos_name;  // the same on DOS and Windows: "CMD2SCR"
  const char* usage;     // its usage lines, each ended by a line feed
  const char* version;   // its name and version: "cmd2scr 1.0.0"
};

// What a command line asks of a program.
enum UsageRequest {
  kRunAsked,      // anything else: the program runs on its arguments
  kHelpAsked,     // "--help" alone, in any case; "/?" alone on DOS and
                  // Windows
  kVersionAsked,  // "--version" alone, in any case
  kNothingGiven,  // no argument at all
};

// Tells what arguments 1 to count-1 ask. A file named "--help" among
// other arguments is no request: only a lone argument can be one.
UsageRequest usage_request(const HostConventions& conventions, int count,
                           const char* const* arguments);

// Writes the usage lines to standard output, then the line that says where
// the manual is, each line ended as the host ends its lines (CR LF on DOS
// and Windows). Gives 0, or -1 when the host refused a write.
int write_usage(Host& host, const HostConventions& conventions,
                const ProgramUsage& program);

// Answers `request`, which is not kRunAsked, on standard output: the usage
// for kHelpAsked and kNothingGiven, the version line for kVersionAsked.
// Gives 0, or -1 when the host refused a write.
int answer_usage_request(Host& host, const HostConventions& conventions,
                         const ProgramUsage& program, UsageRequest request);

#endif  // CMD2SCR_PLATFORM_USAGE_H_
