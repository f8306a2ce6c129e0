// The "-ATO" run: the command file is filtered into the work file, then the
// work file is copied back over the command file. The command file is opened
// for writing only once the work file holds the whole filtered text and has
// been opened again for reading, so a failure never loses that text.
//
// The copy back has two forms, on every host. The plain one opens the
// command file cut to length zero and writes the text into it. Where the
// filtered text is no longer than the bytes read from the command file
// (it is longer only where lone line feeds gained a CR), the copy is
// written over the old bytes and the file then cut behind it: the disk
// keeps the file's blocks instead of freeing and allocating them again
// (on a file system that discards freed blocks the plain form costs a
// third more), and the rewrite needs no room beyond the file's own.
//
// The run holds interrupts from its start to its end (Host::
// hold_interrupts), so that no Ctrl-C or signal cuts the command file:
// - in the first pass, up to the open of the command file for writing, it
//   looks for one between buffers; an interrupt, like a failure there,
//   ends the run at once and deletes the work file it made (the command
//   file is untouched);
// - from just before that open on it looks no more: the rewrite is
//   finished, the command file closed and measured and the work file
//   deleted, and only then does the run end as interrupted.
// Ending as interrupted is the hold's end: on a POSIX host the signal takes
// its default action then (the process dies by it, as a shell expects);
// on DOS and Windows, or when a stop signal's process is continued, the
// run says "interrupted .. CMD" with status 1. A failure's own message
// wins over it.
// Once the rewrite has begun, every failure is reported as "file write
// error" with the command file's name: the command file may hold the start
// of the new text and then the rest of the old (or, in the plain form, be
// cut), and the work file, which the run then keeps, holds the whole
// filtered text.
#include "cmd2scr/runs.h"

#include "dostext/text_copy.h"

namespace {

// How the first pass ended.
enum FirstPass {
  kFilteredText,  // the work file holds the whole filtered text, closed
  kPassFailed,    // after a failure's message
  kPassInterrupted,
};

// Filters the command file into the work file. A line too long for the
// command stream's buffer is judged through a second stream on the command
// file, the header stream, which this run has no other use for.
FirstPass filter_command_file(RunContext& context) {
  CopyStatus copied =
      copy_unmarked_lines(context.command, context.work, context.header,
                          slot_name(context, kCommandSlot));
  if (copied == kCopyInterrupted)
    return kPassInterrupted;
  if (report_copy(context, copied, kCommandSlot, kWorkSlot) != kStepDone ||
      close_slot_after_reading(context, context.command, kCommandSlot) !=
          kStepDone)
    return kPassFailed;
  // The work file is measured before the command file is opened for
  // writing: it must hold the whole filtered text by then.
  if (close_slot_after_writing(context, context.work, kWorkSlot) != kStepDone)
    return kPassFailed;
  return kFilteredText;
}

// Gives 1 when the work name is a file that holds text. An empty one is
// taken as before; one with text is kept, since it may be the only whole
// copy that a cut rewrite left (or a file named by mistake). A device or a
// FIFO has no length and is refused by open_work_file.
int work_file_holds_text(RunContext& context) {
  FileLength length;
  return context.host->stored_length(slot_name(context, kWorkSlot), &length) ==
             0 &&
         length > 0;
}

// The checks made before anything is written, in this order, so that one
// command line gets one answer: the command file opens, and it is a file
// on a disk, since it is read twice and rewritten (a FIFO, a pipe or a
// device could not take its text back; it is opened without waiting for a
// writer, so a FIFO that nobody writes is refused too); the work slot
// names a file, which is not the command file; the command file can be
// written; the work name can be written; and it holds no text. Leaves the
// command file open. Gives kStepDone, or kStepFailed after a message.
StepStatus check_before_writing(RunContext& context) {
  DiskFileOpen opened =
      open_disk_file(context, context.command, kCommandSlot, kStreamReading);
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
  return kStepDone;
}

// check_before_writing, a look for an interrupt, then the filter into the work
// file. Sets `*work_made` once the work file is created.
FirstPass first_pass(RunContext& context, bool* work_made) {
  if (check_before_writing(context) != kStepDone)
    return kPassFailed;
  if (context.host->interrupted() == 1)
    return kPassInterrupted;
  if (open_work_file(context) != kStepDone)
    return kPassFailed;
  *work_made = true;
  return filter_command_file(context);
}

// Gives up the first pass: every stream closed, and the work file that
// this run made deleted. The command file has not been opened for writing,
// so it holds its old text.
void give_up_work_file(RunContext& context, bool work_made) {
  close_open_streams(context);
  if (work_made)
    delete_file(*context.host, slot_name(context, kWorkSlot));
}

// Reports a failure of the rewrite, which has begun: whatever the call,
// the command file may be spoilt and the work file holds the whole text.
RunStatus rewrite_failed(RunContext& context) {
  report(context, kFileWriteError, kCommandSlot);
  return kRunFailed;
}

// Copies the work file, open for reading, over the command file and
// deletes it. The work file holds the command file as the filter made it,
// line ends already as they are to be and, after a stray 0x1A, the rest
// of the old file: so its bytes are moved as they are. The host took
// `filtered_length` bytes for it; `read_length` bytes were read from the
// command file, which is at least that long. No interrupt is looked at
// here.
RunStatus rewrite_command_file(RunContext& context, FileLength filtered_length,
                               FileLength read_length) {
  Host& host = *context.host;
  const char* name = slot_name(context, kCommandSlot);
  bool overwrite = filtered_length <= read_length;
  int opened = overwrite ? open_over_existing(context.command, host, name)
                         : open_for_writing(context.command, host, name);
  if (opened != 0)
    return rewrite_failed(context);
  if (copy_unchanged(context.work, context.command) != kCopyDone ||
      bytes_moved(context.work) != filtered_length)
    return rewrite_failed(context);
  if (overwrite && cut_behind_written(context.command) != 0)
    return rewrite_failed(context);
  if (close_slot_after_writing(context, context.command, kCommandSlot) !=
      kStepDone)
    return kRunFailed;
  if (close_file(context.work) != 0)
    return rewrite_failed(context);
  return delete_work_file(context);
}

// The whole run, interrupts held. Sets `*interrupted` when the run is to
// end as interrupted: an interrupt came, and no failure's message was
// shown.
RunStatus strip_held(RunContext& context, bool* interrupted) {
  bool work_made = false;
  FirstPass pass = first_pass(context, &work_made);
  FileLength filtered_length = bytes_moved(context.work);
  FileLength read_length = bytes_moved(context.command);
  if (pass == kFilteredText &&
      open_slot_for_reading(context, context.work, kWorkSlot) != kStepDone)
    pass = kPassFailed;
  // The last look: from here on an interrupt waits for the rewrite's end.
  if (pass == kFilteredText && context.host->interrupted() == 1)
    pass = kPassInterrupted;
  if (pass != kFilteredText) {
    give_up_work_file(context, work_made);
    *interrupted = pass == kPassInterrupted;
    return kRunFailed;
  }
  RunStatus status =
      rewrite_command_file(context, filtered_length, read_length);
  *interrupted = status != kRunFailed && context.host->interrupted() == 1;
  return status;
}

}  // namespace

RunStatus strip_marked_run(RunContext& context) {
  Host& host = *context.host;
  context.interrupts_held = host.hold_interrupts() == 0;
  bool interrupted = false;
  RunStatus status = strip_held(context, &interrupted);
  // Nothing stays open or unwritten when the hold ends: on a POSIX host the
  // held signal takes its default action then, and ends the process.
  close_open_streams(context);
  context.interrupts_held = false;
  host.release_interrupts();
  // Still here: DOS or Windows, or a signal that stopped the process and
  // was continued.
  if (interrupted) {
    report(context, kInterrupted, kCommandSlot);
    return kRunFailed;
  }
  return status;
}
