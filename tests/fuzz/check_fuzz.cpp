// Fuzz target for cmd2chk: any bytes as a command file, read by the host in
// chunks of a size the first byte chooses, checked with or without --calls
// (the second byte). Every output line must be well formed: a finding
// "CMD:LINE:COL: ..." whose line is in the file and whose column lies
// within that line, or under --calls a call "CMD:LINE:COL: gosub ..." or
// an indented variable; no line may hold a raw control byte; findings must
// come in line order; and the status must say whether there were any.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cmd2chk/checker.h"
#include "memory_host.h"

namespace {

// The characters of each line of the file's text as the checker counts
// them (a Shift-JIS lead byte and the byte behind it are one), from line
// 1 on, and the line after the last line end, which the checker may also
// name.
std::vector<long> line_widths(const std::string& text) {
  std::string visible = text.substr(0, text.find('\x1a'));
  if (visible.compare(0, 3, "\xef\xbb\xbf") == 0)
    visible.erase(0, 3);
  std::vector<long> widths(1, 0);
  bool second_byte = false;
  for (size_t i = 0; i < visible.size(); ++i) {
    unsigned char byte = (unsigned char)visible[i];
    if (byte == '\n') {
      widths.push_back(0);
      second_byte = false;
      continue;
    }
    if (byte == '\r' && i + 1 < visible.size() && visible[i + 1] == '\n')
      continue;
    if (!second_byte)
      ++widths.back();
    second_byte = !second_byte && ((byte >= 0x81 && byte <= 0x9F) ||
                                   (byte >= 0xE0 && byte <= 0xFC));
  }
  return widths;
}

// Reads the decimal number at `at` in `line`, up to `end`; aborts unless
// there is one.
long read_number(const std::string& line, size_t at, size_t end) {
  if (end <= at || end == std::string::npos)
    std::abort();
  long number = 0;
  for (size_t i = at; i < end; ++i) {
    if (line[i] < '0' || line[i] > '9')
      std::abort();
    number = number * 10 + (line[i] - '0');
  }
  return number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2)
    return 0;
  MemoryHost host;
  host.read_chunk = 1 + data[0] % 64;
  bool calls = data[1] % 4 == 0;
  std::string text((const char*)data + 2, size - 2);
  host.files["CMD"] = text;
  const char* with_calls[] = {"cmd2chk", "--calls", "CMD"};
  const char* plain[] = {"cmd2chk", "CMD"};
  auto context = std::make_unique<CheckContext>();
  init_check_context(*context, host);
  int status = calls ? run_checker(*context, 3, with_calls)
                     : run_checker(*context, 2, plain);
  if (host.open_count() != 0 || host.files["CMD"] != text)
    std::abort();
  std::vector<long> widths = line_widths(text);
  long last = 1;
  bool any_finding = false;
  for (size_t start = 0; start < host.console.size();) {
    size_t end = host.console.find('\n', start);
    if (end == std::string::npos)
      std::abort();
    std::string line = host.console.substr(start, end - start);
    start = end + 1;
    for (char byte : line) {
      if ((unsigned char)byte < 0x20 || byte == 0x7f)
        std::abort();
    }
    if (calls && line.compare(0, 2, "  ") == 0)
      continue;  // a variable under a call
    if (line.compare(0, 4, "CMD:") != 0)
      std::abort();
    size_t colon = line.find(':', 4);
    long number = read_number(line, 4, colon);
    size_t second = line.find(':', colon + 1);
    long column = read_number(line, colon + 1, second);
    if (line.compare(second, 2, ": ") != 0 || line.size() < second + 3)
      std::abort();
    if (number < 1 || number > (long)widths.size() || column < 1 ||
        column > widths[(size_t)number - 1] + 1)
      std::abort();
    if (line.compare(second + 2, 6, "gosub ") == 0 && calls)
      continue;  // a call
    if (number < last)
      std::abort();
    last = number;
    any_finding = true;
  }
  if (status != (any_finding ? 1 : 0))
    std::abort();
  return 0;
}
