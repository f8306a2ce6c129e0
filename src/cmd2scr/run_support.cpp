#include "cmd2scr/run_context.h"

#include "dostext/text.h"

const char kFileNotFound[] = "file not found .. %s";
const char kFileWriteError[] = "file write error .. %s";
const char kFileReadError[] = "file read error .. %s";
const char kFileUsedTwice[] = "file used twice .. %s";
const char kFileNameTooLong[] = "file name too long .. %s";
const char kFileExists[] = "file exists .. %s";
const char kInterrupted[] = "interrupted .. %s";

void init_run_context(RunContext& context, Host& host) {
  context.host = &host;
  init_command_line(context.command_line);
  init_stream(context.command);
  init_stream(context.work);
  init_stream(context.header);
  init_stream(context.script);
  open_console(context.console, host);
  clear_fields(context.fields);
  context.line_end = "\n";
  context.interrupts_held = false;
}

const char* slot_name(const RunContext& context, Slot slot) {
  return context.command_line.slots[slot];
}

void show_message(RunContext& context, const char* pattern, const char* name) {
  print_message(context.console, pattern, name);
  // print_message has handed the message to the host, so the line end
  // comes after it. A failed write is passed over, as the message's own
  // is: the run already ends with status 1.
  Host& host = *context.host;
  HostHandle output = host.console_output();
  if (host.is_console(output) == 1)
    host.write_bytes(output, context.line_end,
                     context.line_end[1] == 0 ? 1 : 2);
}

// True when a failure now is an interrupt's doing, which the run does not
// hold.
static bool failed_by_interrupt(RunContext& context) {
  return !context.interrupts_held && context.host->interrupted() == 1;
}

StepStatus report(RunContext& context, const char* pattern, Slot slot) {
  bool host_failure = pattern == kFileNotFound || pattern == kFileWriteError ||
                      pattern == kFileReadError;
  if (host_failure && failed_by_interrupt(context))
    pattern = kInterrupted;
  show_message(context, pattern, slot_name(context, slot));
  return kStepFailed;
}

StepStatus open_slot_for_reading(RunContext& context, TextStream& stream,
                                 Slot slot) {
  if (open_for_reading(stream, *context.host, slot_name(context, slot)) != 0)
    return report(context, kFileNotFound, slot);
  return kStepDone;
}

StepStatus open_slot_for_writing(RunContext& context, TextStream& stream,
                                 Slot slot) {
  if (open_for_writing(stream, *context.host, slot_name(context, slot)) != 0)
    return report(context, kFileWriteError, slot);
  return kStepDone;
}

DiskFileOpen open_disk_file(RunContext& context, TextStream& stream, Slot slot,
                            StreamMode mode) {
  if (open_without_waiting(stream, *context.host, slot_name(context, slot),
                           mode) != 0)
    return kDiskFileRefused;
  if (!stream_is_disk_file(stream)) {
    close_file(stream);
    return kNotADiskFile;
  }
  return kDiskFileOpened;
}

StepStatus open_work_file(RunContext& context) {
  if (open_disk_file(context, context.work, kWorkSlot, kStreamWriting) !=
      kDiskFileOpened)
    return report(context, kFileWriteError, kWorkSlot);
  return kStepDone;
}

StepStatus close_slot_after_reading(RunContext& context, TextStream& stream,
                                    Slot slot) {
  if (close_file(stream) != 0)
    return report(context, kFileReadError, slot);
  return kStepDone;
}

StepStatus close_slot_after_writing(RunContext& context, TextStream& stream,
                                    Slot slot) {
  bool measured = stream_is_disk_file(stream);
  FileLength kept;
  if (close_file(stream) == 0 &&
      (!measured ||
       (context.host->stored_length(slot_name(context, slot), &kept) == 0 &&
        kept == bytes_moved(stream))))
    return kStepDone;
  return report(context, kFileWriteError, slot);
}

StepStatus check_work_read_back(RunContext& context, FileLength written) {
  if (bytes_moved(context.work) != written)
    return report(context, kFileWriteError, kWorkSlot);
  return kStepDone;
}

int slots_name_same_file(RunContext& context, Slot a, Slot b) {
  const char* name_a = slot_name(context, a);
  const char* name_b = slot_name(context, b);
  if (name_a[0] == 0 || name_b[0] == 0)
    return 0;
  if (texts_equal(name_a, name_b))
    return 1;
  return context.host->same_file(name_a, name_b) ? 1 : 0;
}

StepStatus report_copy(RunContext& context, CopyStatus status, Slot from_slot,
                       Slot to_slot) {
  switch (status) {
    case kCopyDone: return kStepDone;
    case kCopyReadFailed: return report(context, kFileReadError, from_slot);
    case kCopyWriteFailed: return report(context, kFileWriteError, to_slot);
    case kCopyReopenFailed: return report(context, kFileNotFound, from_slot);
    case kCopyInterrupted:  // only the "-ATO" filter stops so; its run
      return kStepFailed;   // reports it once the hold ends
  }
  return kStepDone;
}

StepStatus copy_slot_text(RunContext& context, TextStream& from, Slot from_slot,
                          TextStream& to, Slot to_slot) {
  // The pieces need not be formed: whole buffers are copied with the same
  // result.
  return report_copy(context, copy_text(from, to), from_slot, to_slot);
}

RunStatus delete_work_file(RunContext& context) {
  if (delete_file(*context.host, slot_name(context, kWorkSlot)) == 0)
    return kRunCompleted;
  if (!failed_by_interrupt(context))
    return kRunWorkFileKept;
  report(context, kInterrupted, kWorkSlot);
  return kRunFailed;
}

void close_open_streams(RunContext& context) {
  TextStream* streams[] = {&context.command, &context.work, &context.header,
                           &context.script};
  for (TextStream* stream : streams) {
    if (is_open(*stream))
      close_file(*stream);
  }
  flush_stream(context.console);
}
