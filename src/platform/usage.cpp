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

// Room for the longest answer, the usage with the manual's place.
const int kAnswerSize = 256;

// An answer as it is formed, in the host's form, before it is written.
struct Answer {
  int length;  // kAnswerSize once a text did not fit
  bool crlf;   // lines end in CR LF (DOS, Windows), else in a line feed
  char bytes[kAnswerSize];
};

// Adds `text` with each line feed as the host's line end and each "%s" as
// `name` (taken as it stands).
void add(Answer& answer, const char* text, const char* name) {
  for (; *text != 0; ++text) {
    if (text[0] == '%' && text[1] == 's' && name != 0) {
      add(answer, name, 0);
      ++text;
      continue;
    }
    if (*text == '\n' && answer.crlf)
      add(answer, "\r", 0);
    if (answer.length < kAnswerSize)
      answer.bytes[answer.length++] = *text;
  }
}

// The text that answers arguments 1 to count-1: the usage, the version
// line, or null for a command line that runs the program.
const char* answer_text(const HostConventions& conventions,
                        const ProgramUsage& program, int count,
                        const char* const* arguments) {
  if (count < 2)
    return program.usage;
  if (count > 2)
    return 0;
  const char* only = arguments[1];
  if (is_option(only, "--version"))
    return program.version;
  // "-h" is where users of every host start.
  if (is_option(only, "--help") || is_option(only, "-h") ||
      (conventions.dos_conventions && is_option(only, "/?")))
    return program.usage;
  return 0;
}

}  // namespace

int answer_usage_request(Host& host, const HostConventions& conventions,
                         const ProgramUsage& program, int count,
                         const char* const* arguments, int failed) {
  const char* text = answer_text(conventions, program, count, arguments);
  if (text == 0)
    return kRunProgram;
  Answer answer;
  answer.length = 0;
  answer.crlf = conventions.dos_conventions;
  add(answer, text, 0);
  if (text == program.usage && conventions.manual_place != 0) {
    // The host's packages spell the program's files in its own case.
    add(answer, "manual: ", 0);
    add(answer, conventions.manual_place,
        answer.crlf ? program.dos_name : program.name);
    add(answer, "\n", 0);
  }
  // A text cut to fit would be wrong: refused as a failed write is.
  bool written = answer.length < kAnswerSize &&
                 host.write_bytes(host.console_output(), answer.bytes,
                                  answer.length) == 0;
  return written && count == 2 ? 0 : failed;
}
