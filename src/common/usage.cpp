#include "common/usage.h"

#include "dostext/dos_text.h"
#include "dostext/text.h"

bool is_option(const char* argument, const char* option) {
  // The option's terminating zero is compared too: a longer argument
  // differs there.
  return compare_nocase(argument, option, text_length(option) + 1) == 0;
}

namespace {

// Room for the longest answer, the usage with the manual's place, with
// line feeds for line ends and its terminating zero.
const int kAnswerSize = 256;

// An answer as it is formed, each line ended by a line feed.
struct Answer {
  int length;  // -1 once a text did not fit
  char lines[kAnswerSize];
};

// Adds `pattern` with each "%s" as `text`, taken as it stands.
void add(Answer& answer, const char* pattern, const char* text) {
  if (answer.length < 0)
    return;
  int added = fill_pattern(answer.lines + answer.length,
                           kAnswerSize - answer.length, pattern, text, 0);
  answer.length = added < 0 ? -1 : answer.length + added;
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

// Writes the answer to standard output with the console's line ends: a
// line feed, or CR LF where that is the console's. Gives 0, or -1 when the
// host refused the write.
int write_answer(Host& host, const HostConventions& conventions,
                 const Answer& answer) {
  const char* bytes = answer.lines;
  int count = answer.length;
  char crlf_lines[2 * kAnswerSize];
  if (conventions.console_line_end()[0] == kCrLf[0]) {
    count = (int)(put_crlf_line_ends(crlf_lines, bytes, count) - crlf_lines);
    bytes = crlf_lines;
  }
  return host.write_bytes(host.console_output(), bytes, count);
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
  bool manual = text == program.usage && conventions.manual_place != 0;
  add(answer, manual ? "%smanual: " : "%s", text);
  if (manual) {
    // The host's packages spell the program's files in its own case.
    add(answer, conventions.manual_place,
        conventions.dos_conventions ? program.dos_name : program.name);
    add(answer, "\n", "");
  }
  // A text cut to fit would be wrong: refused as a failed write is.
  bool written =
      answer.length >= 0 && write_answer(host, conventions, answer) == 0;
  return written && count == 2 ? 0 : failed;
}
