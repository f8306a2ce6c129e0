// Fuzz target for cmd2chk: any bytes as a command file, read by the host in
// chunks of a size the first byte chooses. Every finding must be one whole
// console line "CMD:LINE: ..." with CR LF, the lines in order and within
// the file, and the status must say whether there were any.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "check/checker.h"
#include "memory_host.h"

namespace {

// The number of lines a checker can name: one per line end, and the line
// after the last one.
long count_lines(const std::string& text) {
  size_t end = text.find('\x1a');
  std::string visible = text.substr(0, end);
  long lines = 1;
  for (char byte : visible)
    lines += byte == '\n';
  return lines;
}

// Checks one console line and gives its line number.
long check_finding(const std::string& line) {
  if (line.compare(0, 4, "CMD:") != 0)
    std::abort();
  size_t colon = line.find(':', 4);
  if (colon == std::string::npos || colon == 4 || line.size() < colon + 3 ||
      line[colon + 1] != ' ')
    std::abort();
  for (size_t i = 4; i < colon; ++i) {
    if (line[i] < '0' || line[i] > '9')
      std::abort();
  }
  return std::strtol(line.c_str() + 4, nullptr, 10);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  MemoryHost host;
  host.read_chunk = 1 + data[0] % 64;
  std::string text((const char*)data + 1, size - 1);
  host.files["CMD"] = text;
  const char* arguments[] = {"cmd2chk", "CMD"};
  auto context = std::make_unique<CheckContext>();
  init_check_context(*context, host);
  int status = run_checker(*context, 2, arguments);
  if (status != (host.console.empty() ? 0 : 1) || host.open_count() != 0 ||
      host.files["CMD"] != text)
    std::abort();
  long last = 1;
  long lines = count_lines(text);
  size_t start = 0;
  while (start < host.console.size()) {
    size_t end = host.console.find("\r\n", start);
    if (end == std::string::npos)
      std::abort();
    long number = check_finding(host.console.substr(start, end - start));
    if (number < last || number > lines)
      std::abort();
    last = number;
    start = end + 2;
  }
  return 0;
}
