// Writes a command file for the benchmarks to standard output: the lines of
// command_lines.h, CR LF, until the file holds at least BYTES bytes. The
// same size always gives the same bytes. With --end the file closes with an
// EXIT line, the only end command in it.
//
// Usage: make_commands BYTES [--end]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "command_lines.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--end"))) {
    std::fprintf(stderr, "usage: make_commands BYTES [--end]\n");
    return 2;
  }
  char* end = nullptr;
  unsigned long long wanted = std::strtoull(argv[1], &end, 10);
  if (end == argv[1] || *end != 0) {
    std::fprintf(stderr, "make_commands: not a byte count: %s\n", argv[1]);
    return 2;
  }
  Random random;
  std::string chunk;
  unsigned long long written = 0;
  while (written < wanted) {
    chunk.clear();
    while (chunk.size() < 65536 && written + chunk.size() < wanted) {
      chunk += command_line(random);
      chunk += "\r\n";
    }
    if (std::fwrite(chunk.data(), 1, chunk.size(), stdout) != chunk.size())
      break;
    written += chunk.size();
  }
  if (argc == 3)
    std::fputs("EXIT\r\n", stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::perror("make_commands");
    return 1;
  }
  return 0;
}
