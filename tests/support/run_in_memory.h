// Runs the tool on a MemoryHost as a host's entry starts it.
#ifndef CMD2SCR_TESTS_SUPPORT_RUN_IN_MEMORY_H_
#define CMD2SCR_TESTS_SUPPORT_RUN_IN_MEMORY_H_

#include <string>
#include <vector>

#include "memory_host.h"
#include "platform/program.h"

// Gives the exit status of the tool run with `arguments` (argument 0, the
// program, is added here).
inline int run_in_memory(MemoryHost& host,
                         const std::vector<std::string>& arguments) {
  std::vector<const char*> argv = {"cmd2scr"};
  for (const std::string& argument : arguments)
    argv.push_back(argument.c_str());
  const HostConventions posix = {false, nullptr};
  int status = program_main(host, posix, (int)argv.size(), argv.data());
  EXPECT_EQ(host.open_count(), 0) << "a file was left open";
  EXPECT_FALSE(host.waited_forever) << "an open waited on a FIFO";
  return status;
}

#endif  // CMD2SCR_TESTS_SUPPORT_RUN_IN_MEMORY_H_
