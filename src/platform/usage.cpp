#include "platform/usage.h"

namespace {

// True when `argument` is `option` (lower case) with the case of A to Z
// ignored: the tool's options have always been read in any case.
bool is_option(const char* argument, const char* option) {
  for (;; ++argument, ++option) {
    char byte = *argument;
    if (byte >= 'A' && byte <= 'Z')
      byte = (char)(byte + ('a' - 'A'));
    if (byte != *option)
      return false;
    if (byte == 0)
      return true;
  }
}

int length_of(const char* text) {
  int length = 0;
  while (text[length] != 0)
    ++length;
  return length;
}

// Writes `count` bytes to standard output. Gives 0, or -1 when the host
// refused them.
int put_bytes(Host& host, const char* bytes, int count) {
  if (count == 0)
    return 0;
  return host.write_bytes(host.console_output(), bytes, count) == 0 ? 0 : -1;
}

int put_line_end(Host& host, const HostConventions& conventions) {
  return conventions.dos_conventions ? put_bytes(host, "\r\n", 2)
                                     : put_bytes(host, "\n", 1);
}

// Writes `text` with each line feed as the host's line end.
int put_lines(Host& host, const HostConventions& conventions,
              const char* text) {
  int status = 0;
  for (const char* start = text;; ++text) {
    if (*text != '\n' && *text != 0)
      continue;
    status |= put_bytes(host, start, (int)(text - start));
    if (*text == 0)
      return status;
    status |= put_line_end(host, conventions);
    start = text + 1;
  }
}

// Writes "manual: " and the host's place of the manual, its "%s" filled
// with the program's name as the host's packages spell their files.
int put_manual_place(Host& host, const HostConventions& conventions,
                     const ProgramUsage& program) {
  const char* place = conventions.manual_place;
  if (place == 0)
    return 0;
  const char* name =
      conventions.dos_conventions ? program.dos_name : program.name;
  int before = 0;
  while (place[before] != 0 &&
         !(place[before] == '%' && place[before + 1] == 's'))
    ++before;
  int status = put_bytes(host, "manual: ", 8);
  status |= put_bytes(host, place, before);
  if (place[before] != 0) {
    status |= put_bytes(host, name, length_of(name));
    status |= put_bytes(host, place + before + 2, length_of(place + before + 2));
  }
  return status | put_line_end(host, conventions);
}

}  // namespace

UsageRequest usage_request(const HostConventions& conventions, int count,
                           const char* const* arguments) {
  if (count <= 1)
    return kNothingGiven;
  if (count > 2)
    return kRunAsked;
  const char* only = arguments[1];
  if (is_option(only, "--help") ||
      (conventions.dos_conventions && only[0] == '/' && only[1] == '?' &&
       only[2] == 0))
    return kHelpAsked;
  if (is_option(only, "--version"))
    return kVersionAsked;
  return kRunAsked;
}

int write_usage(Host& host, const HostConventions& conventions,
                const ProgramUsage& program) {
  int status = put_lines(host, conventions, program.usage);
  return status | put_manual_place(host, conventions, program);
}

int answer_usage_request(Host& host, const HostConventions& conventions,
                         const ProgramUsage& program, UsageRequest request) {
  if (request != kVersionAsked)
    return write_usage(host, conventions, program);
  int status = put_bytes(host, program.version, length_of(program.version));
  return status | put_line_end(host, conventions);
}
