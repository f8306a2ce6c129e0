// Writes a command file for the benchmarks to standard output: the lines of
// command_lines.h, CR LF, until the file holds at least BYTES bytes. The
// same size always gives the same bytes. With --end the file closes with an
// EXIT line, the only end command in it. With --users the lines are those
// of user_command_line, the forms people write by hand; with --short those
// of short_command_line, one to three words a line.
//
// Usage: make_commands BYTES [--end] [--users | --short]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "command_lines.h"

int main(int argc, char** argv) {
  bool end = false;
  bool users = false;
  bool short_lines = false;
  bool usage = argc < 2;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--end") == 0)
      end = true;
    else if (std::strcmp(argv[i], "--users") == 0)
      users = true;
    else if (std::strcmp(argv[i], "--short") == 0)
      short_lines = true;
    else
      usage = true;
  }
  if (users && short_lines)
    usage = true;
  if (usage) {
    std::fprintf(stderr,
                 "usage: make_commands BYTES [--end] [--users | --short]\n");
    return 2;
  }
  char* number_end = nullptr;
  unsigned long long wanted = std::strtoull(argv[1], &number_end, 10);
  if (number_end == argv[1] || *number_end != 0) {
    std::fprintf(stderr, "make_commands: not a byte count: %s\n", argv[1]);
    return 2;
  }
  Random random;
  std::string chunk;
  unsigned long long written = 0;
  while (written < wanted) {
    chunk.clear();
    while (chunk.size() < 65536 && written + chunk.size() < wanted) {
      chunk += users         ? user_command_line(random)
               : short_lines ? short_command_line(random)
                             : command_line(random);
      chunk += "\r\n";
    }
    if (std::fwrite(chunk.data(), 1, chunk.size(), stdout) != chunk.size())
      break;
    written += chunk.size();
  }
  if (end)
    std::fputs("EXIT\r\n", stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::perror("make_commands");
    return 1;
  }
  return 0;
}
