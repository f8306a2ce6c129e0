// The "-ATO" run: the command file is filtered into the work file, then the
// work file is copied back over the command file. The command file is opened
// for writing only once the work file holds the whole filtered text and has
// been opened again for reading, so a failure never loses that text.
#include "driver/runs.h"

#include "textio/text.h"

bool piece_is_unmarked(const LineBuffer& line) {
  int length = text_length(line.text);
  // A piece without a line feed is judged as though one followed it, so a
  // last line without a line end is treated as it would be with one.
  if (length == 0 || line.text[length - 1] != '\n')
    ++length;
  for (int i = 0; i < length - 2; ++i) {
    if (line.text[i] == '#')
      return false;
  }
  return true;
}

static int copy_back(RunContext& context) {
  Host& host = *context.host;
  if (open_for_reading(context.work, host, slot_name(context, kWorkSlot)) != 0)
    return report(context, kFileNotFound, kWorkSlot);
  if (open_for_writing(context.command, host,
                       slot_name(context, kCommandSlot)) != 0)
    return report(context, kFileWriteError, kCommandSlot);
  CopyResult copied = copy_pieces(context, context.work, context.command, 0);
  if (copied == kCopyReadFailed)
    return report(context, kFileReadError, kWorkSlot);
  if (copied == kCopyWriteFailed || close_file(context.command) != 0)
    return report(context, kFileWriteError, kCommandSlot);
  close_file(context.work);
  return delete_file(host, slot_name(context, kWorkSlot));
}

int strip_marked_run(RunContext& context) {
  Host& host = *context.host;
  if (open_for_reading(context.command, host,
                       slot_name(context, kCommandSlot)) != 0)
    return report(context, kFileNotFound, kCommandSlot);
  if (slots_name_same_file(context, kWorkSlot, kCommandSlot))
    return report(context, kFileUsedTwice, kWorkSlot);
  if (open_for_writing(context.work, host, slot_name(context, kWorkSlot)) != 0)
    return report(context, kFileWriteError, kWorkSlot);
  CopyResult filtered = copy_pieces(context, context.command, context.work,
                                    piece_is_unmarked);
  if (filtered == kCopyReadFailed)
    return report(context, kFileReadError, kCommandSlot);
  if (filtered == kCopyWriteFailed)
    return report(context, kFileWriteError, kWorkSlot);
  close_file(context.command);
  if (close_file(context.work) != 0)
    return report(context, kFileWriteError, kWorkSlot);
  return copy_back(context);
}
