// The "-ATO" run: the command file is filtered into the work file, then the
// work file is copied back over the command file. The command file is opened
// for writing only once the work file holds the whole filtered text and has
// been opened again for reading, so a failure never loses that text.
#include "cmd2scr/runs.h"

#include "dostext/text_copy.h"

// Filters the command file into the work file. A line too long for the
// command stream's buffer is judged through a second stream on the command
// file, the header stream, which this run has no other use for.
static int filter_command_file(RunContext& context) {
  return report_copy(context,
                     copy_unmarked_lines(context.command, context.work,
                                         context.header,
                                         slot_name(context, kCommandSlot)),
                     kCommandSlot, kWorkSlot);
}

// Copies the work file back over the command file and deletes it. The work
// file holds the command file as the filter made it, line ends already as
// they are to be and, after a stray 0x1A, the rest of the old file: so its
// bytes are moved as they are. The host took `filtered_length` bytes for it.
static RunStatus copy_back(RunContext& context, FileLength filtered_length) {
  if (open_slot_for_reading(context, context.work, kWorkSlot) != 0 ||
      open_slot_for_writing(context, context.command, kCommandSlot) != 0)
    return kRunFailed;
  if (report_copy(context, copy_unchanged(context.work, context.command),
                  kWorkSlot, kCommandSlot) != 0 ||
      check_work_read_back(context, filtered_length) != 0)
    return kRunFailed;
  if (close_slot_after_writing(context, context.command, kCommandSlot) != 0)
    return kRunFailed;
  if (close_slot_after_reading(context, context.work, kWorkSlot) != 0)
    return kRunFailed;
  return delete_work_file(context);
}

// Gives 1 when the work name is a file that holds text. An empty one is
// taken as before; one with text is kept, since it may be the only whole
// copy that a cut rewrite left (or a file named by mistake). A device or a
// FIFO has no length and is refused by open_work_file.
static int work_file_holds_text(RunContext& context) {
  FileLength length;
  return context.host->stored_length(slot_name(context, kWorkSlot),
                                     &length) == 0 &&
         length > 0;
}

// The checks made before anything is written, in this order, so that one
// command line gets one answer: the command file opens, and it is a file
// on a disk, since it is read twice and rewritten (a FIFO, a pipe or a
// device could not take its text back; it is opened without waiting for a
// writer, so a FIFO that nobody writes is refused too); the work slot
// names a file, which is not the command file; the command file can be
// written; the work name can be written; and it holds no text. Leaves the
// command file open. Gives 0, or 1 after a message.
static int check_before_writing(RunContext& context) {
  DiskFileOpen opened = open_disk_file(context, context.command,
                                       kCommandSlot, kStreamReading);
  if (opened == kDiskFileRefused)
    return report(context, kFileNotFound, kCommandSlot);
  if (opened == kNotADiskFile)
    return report(context, kFileWriteError, kCommandSlot);
  if (slot_name(context, kWorkSlot)[0] == 0)
    return report(context, kFileWriteError, kWorkSlot);
  if (slots_name_same_file(context, kWorkSlot, kCommandSlot))
    return report(context, kFileUsedTwice, kWorkSlot);
  Host& host = *context.host;
  if (host.probe_for_writing(slot_name(context, kCommandSlot)) !=
      kProbeWritable)
    return report(context, kFileWriteError, kCommandSlot);
  if (host.probe_for_writing(slot_name(context, kWorkSlot)) != kProbeWritable)
    return report(context, kFileWriteError, kWorkSlot);
  if (work_file_holds_text(context))
    return report(context, kFileExists, kWorkSlot);
  return 0;
}

RunStatus strip_marked_run(RunContext& context) {
  if (check_before_writing(context) != 0)
    return kRunFailed;
  if (open_work_file(context) != 0)
    return kRunFailed;
  if (filter_command_file(context) != 0)
    return kRunFailed;
  if (close_slot_after_reading(context, context.command, kCommandSlot) != 0)
    return kRunFailed;
  // The work file is measured before the command file is cut: it must
  // hold the whole filtered text by then.
  if (close_slot_after_writing(context, context.work, kWorkSlot) != 0)
    return kRunFailed;
  return copy_back(context, bytes_moved(context.work));
}
