// Runs the tool's entry point on a MemoryHost, as a shell would run it.
#ifndef CMD2SCR_TESTS_SUPPORT_RUN_IN_MEMORY_H_
#define CMD2SCR_TESTS_SUPPORT_RUN_IN_MEMORY_H_

#include <memory>
#include <string>
#include <vector>

#include "cmd2scr/entry.h"
#include "memory_host.h"

// Gives the exit status of the tool run with `arguments` (argument 0, the
// program, is added here).
inline int run_in_memory(MemoryHost& host,
                         const std::vector<std::string>& arguments) {
  std::vector<const char*> argv = {"cmd2scr"};
  for (const std::string& argument : arguments)
    argv.push_back(argument.c_str());
  auto context = std::make_unique<RunContext>();
  init_run_context(*context, host);
  int status = run_command_line(*context, (int)argv.size(), argv.data());
  EXPECT_EQ(host.open_count(), 0) << "a file was left open";
  EXPECT_FALSE(host.waited_forever) << "an open waited on a FIFO";
  return status;
}

#endif  // CMD2SCR_TESTS_SUPPORT_RUN_IN_MEMORY_H_
