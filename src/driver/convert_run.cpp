// The conversion run: command file -> work file (the script body) ->
// script file (header text, then the body).
#include "driver/runs.h"

#include "textio/text.h"
#include "translate/tokenizer.h"
#include "translate/translator.h"

// Translates every command line up to the first end command into the work
// file and closes the body with "return". Gives 0, or 1 after a message.
static int write_body(RunContext& context) {
  for (;;) {
    int status = read_line(context.command, context.line);
    if (status < 0)
      return report(context, kFileReadError, kCommandSlot);
    if (status == 0)
      break;
    if (tokenize_line(context.line.text, context.fields) == 1)
      continue;
    int ended = translate_line(context.fields, context.work);
    // A full disk is reported as soon as it shows, not after the whole file.
    if (context.work.failed)
      return report(context, kFileWriteError, kWorkSlot);
    if (ended == 1)
      break;
  }
  char closing_line[256] = {0};
  fill_pattern(closing_line, sizeof closing_line, "return\n", "", 0);
  if (write_text(context.work, closing_line) != 0)
    return report(context, kFileWriteError, kWorkSlot);
  return 0;
}

// Copies the header file and then the body into the open script file and
// closes all three. Gives 0, or 1 after a message.
static int write_script(RunContext& context) {
  CopyResult copied = copy_pieces(context, context.header, context.script, 0);
  if (copied == kCopyReadFailed)
    return report(context, kFileReadError, kHeaderSlot);
  if (copied == kCopyWriteFailed)
    return report(context, kFileWriteError, kScriptSlot);
  if (open_for_reading(context.work, *context.host,
                       slot_name(context, kWorkSlot)) != 0)
    return report(context, kFileNotFound, kWorkSlot);
  copied = copy_pieces(context, context.work, context.script, 0);
  if (copied == kCopyReadFailed)
    return report(context, kFileReadError, kWorkSlot);
  if (copied == kCopyWriteFailed)
    return report(context, kFileWriteError, kScriptSlot);
  close_file(context.work);
  close_file(context.header);
  if (close_file(context.script) != 0)
    return report(context, kFileWriteError, kScriptSlot);
  return 0;
}

int convert_run(RunContext& context) {
  Host& host = *context.host;
  if (open_for_reading(context.command, host,
                       slot_name(context, kCommandSlot)) != 0)
    return report(context, kFileNotFound, kCommandSlot);
  // No file is opened for writing while it still has to be read.
  if (slots_name_same_file(context, kWorkSlot, kCommandSlot) ||
      slots_name_same_file(context, kWorkSlot, kHeaderSlot))
    return report(context, kFileUsedTwice, kWorkSlot);
  if (open_for_writing(context.work, host, slot_name(context, kWorkSlot)) != 0)
    return report(context, kFileWriteError, kWorkSlot);
  if (write_body(context) != 0)
    return 1;
  close_file(context.command);
  if (close_file(context.work) != 0)
    return report(context, kFileWriteError, kWorkSlot);

  if (open_for_reading(context.header, host,
                       slot_name(context, kHeaderSlot)) != 0)
    return report(context, kFileNotFound, kHeaderSlot);
  if (slots_name_same_file(context, kScriptSlot, kHeaderSlot) ||
      slots_name_same_file(context, kScriptSlot, kWorkSlot))
    return report(context, kFileUsedTwice, kScriptSlot);
  if (open_for_writing(context.script, host,
                       slot_name(context, kScriptSlot)) != 0)
    return report(context, kFileWriteError, kScriptSlot);
  if (write_script(context) != 0)
    return 1;
  return delete_file(host, slot_name(context, kWorkSlot));
}
