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
  if (open_slot_for_reading(context, context.work, kWorkSlot) != 0 ||
      open_slot_for_writing(context, context.command, kCommandSlot) != 0)
    return 1;
  if (copy_pieces(context, context.work, kWorkSlot, context.command,
                  kCommandSlot, 0) != 0)
    return 1;
  if (close_file(context.command) != 0)
    return report(context, kFileWriteError, kCommandSlot);
  if (close_slot_after_reading(context, context.work, kWorkSlot) != 0)
    return 1;
  return delete_file(*context.host, slot_name(context, kWorkSlot));
}

int strip_marked_run(RunContext& context) {
  if (open_slot_for_reading(context, context.command, kCommandSlot) != 0)
    return 1;
  if (slots_name_same_file(context, kWorkSlot, kCommandSlot))
    return report(context, kFileUsedTwice, kWorkSlot);
  if (open_work_file(context) != 0)
    return 1;
  if (copy_pieces(context, context.command, kCommandSlot, context.work,
                  kWorkSlot, piece_is_unmarked) != 0)
    return 1;
  if (close_slot_after_reading(context, context.command, kCommandSlot) != 0)
    return 1;
  if (close_file(context.work) != 0)
    return report(context, kFileWriteError, kWorkSlot);
  return copy_back(context);
}
