#include "cmd2scr/entry.h"

#include "cmd2scr/runs.h"

int run_command_line(RunContext& context, int count,
                     const char* const* arguments) {
  const char* refused = 0;
  int status;
  if (read_arguments(count, arguments, context.command_line, &refused) != 0) {
    print_message(context.console, kFileNameTooLong, refused);
    status = 1;
  } else if (context.command_line.strip_marked) {
    status = strip_marked_run(context);
  } else {
    status = convert_run(context);
  }
  close_open_streams(context);
  return status & 0xFF;
}
