// The conversion run: command file -> work file (the header's text, then
// the script body) -> script file. Every check that can be made before the
// work file exists is made first, so that a slip in the names (a name left
// out, two names swapped) stops the run before any file is created or cut.
// The finished work file then takes the script's place in one step where
// the host can rename it (so an existing script keeps its old text until
// the new one is whole), or else is copied into the script byte for byte:
// the files a late failure leaves are the same on every host. At most three
// files are open at once (command, header and work file; then work and
// script file).
#include "cmd2scr/runs.h"

#include "dostext/text.h"
#include "translate/script_body.h"

// The record's runs point into the command stream's buffer, whose slack
// covers the blocks that the translator moves them in.
static_assert(kFieldReadSlack <= kStreamReadSlack,
              "a field's blocks stay inside the reading buffer");

// Translates every command line up to the first end command into the work
// file and closes the body with "return". Gives kStepDone, or kStepFailed
// after a message.
// Each piece is split where it stands in the command stream's buffer, and
// its fields go from there straight into the work stream's; on x86-64 the
// common lines go in one pass (script_body.h).
static StepStatus write_body(RunContext& context) {
  BodyEnd end = translate_pieces(context.command, context.fields, context.work,
                                 kTakesCommonLines);
  if (end == kBodyReadFailed)
    return report(context, kFileReadError, kCommandSlot);
  if (end == kBodyWriteFailed)
    return report(context, kFileWriteError, kWorkSlot);
  if (write_text(context.work, "return\n") != 0)
    return report(context, kFileWriteError, kWorkSlot);
  return kStepDone;
}

// Gives 1 when the script file names the header or the work file, which
// the run reads into it.
static int script_is_read_file(RunContext& context) {
  return slots_name_same_file(context, kScriptSlot, kHeaderSlot) ||
         slots_name_same_file(context, kScriptSlot, kWorkSlot);
}

// Gives 1 when the script file names the command file (open for reading),
// whose text it would replace. A device named in both slots, the console
// or a terminal, is read from and then written to, which loses nothing.
static int script_is_command_file(RunContext& context) {
  return stream_is_disk_file(context.command) &&
         slots_name_same_file(context, kScriptSlot, kCommandSlot);
}

// Copies the header's text into the new work file, in front of the body,
// and closes the header file. Gives kStepDone, or kStepFailed after a
// message.
static StepStatus write_header(RunContext& context) {
  if (copy_slot_text(context, context.header, kHeaderSlot, context.work,
                     kWorkSlot) != kStepDone)
    return kStepFailed;
  return close_slot_after_reading(context, context.header, kHeaderSlot);
}

// Copies the finished work file, `work_length` bytes, byte for byte into
// the script file and deletes it. The script file is opened for writing
// only once the work file is open again, so a work file that cannot be
// read leaves an existing script as it was.
static RunStatus copy_work_file(RunContext& context, FileLength work_length) {
  if (open_slot_for_reading(context, context.work, kWorkSlot) != kStepDone ||
      open_slot_for_writing(context, context.script, kScriptSlot) != kStepDone)
    return kRunFailed;
  if (report_copy(context, copy_unchanged(context.work, context.script),
                  kWorkSlot, kScriptSlot) != kStepDone ||
      check_work_read_back(context, work_length) != kStepDone)
    return kRunFailed;
  if (close_slot_after_reading(context, context.work, kWorkSlot) != kStepDone ||
      close_slot_after_writing(context, context.script, kScriptSlot) !=
          kStepDone)
    return kRunFailed;
  return delete_work_file(context);
}

// Gives kStepFailed after "file write error .. %s" when the script slot
// names a file that cannot be written: a directory, a file in a folder
// that does not exist, or an existing file that does not open for
// writing, else kStepDone. The host finds it out without changing the
// file.
static StepStatus check_script_writable(RunContext& context) {
  if (context.host->probe_for_writing(slot_name(context, kScriptSlot)) !=
      kProbeWritable)
    return report(context, kFileWriteError, kScriptSlot);
  return kStepDone;
}

// The checks made before anything is written, in this order: the command
// file opens; the work slot names a file, which is neither the command nor
// the header file; the header file opens; the script slot names a file,
// which is neither the header, the work nor the command file, and which
// can be written. Leaves the command and header files open. Gives
// kStepDone, or kStepFailed after a message.
static StepStatus check_before_writing(RunContext& context) {
  if (open_slot_for_reading(context, context.command, kCommandSlot) !=
      kStepDone)
    return kStepFailed;
  if (slot_name(context, kWorkSlot)[0] == 0)
    return report(context, kFileWriteError, kWorkSlot);
  // No file is opened for writing while it still has to be read.
  if (slots_name_same_file(context, kWorkSlot, kCommandSlot) ||
      slots_name_same_file(context, kWorkSlot, kHeaderSlot))
    return report(context, kFileUsedTwice, kWorkSlot);
  if (open_slot_for_reading(context, context.header, kHeaderSlot) != kStepDone)
    return kStepFailed;
  if (script_is_read_file(context) || script_is_command_file(context))
    return report(context, kFileUsedTwice, kScriptSlot);
  if (slot_name(context, kScriptSlot)[0] == 0)
    return report(context, kFileWriteError, kScriptSlot);
  return check_script_writable(context);
}

RunStatus convert_run(RunContext& context) {
  if (check_before_writing(context) != kStepDone ||
      open_work_file(context) != kStepDone ||
      write_header(context) != kStepDone || write_body(context) != kStepDone)
    return kRunFailed;
  if (close_slot_after_reading(context, context.command, kCommandSlot) !=
          kStepDone ||
      close_slot_after_writing(context, context.work, kWorkSlot) != kStepDone)
    return kRunFailed;

  // The work file exists now, so a link or another spelling that leads to
  // it shows only here; a rename of two names of one file would do nothing.
  if (script_is_read_file(context)) {
    report(context, kFileUsedTwice, kScriptSlot);
    return kRunFailed;
  }
  // A refused rename has changed nothing: the copy follows without a word.
  // The old text left under the work name is a work file that could not
  // be deleted, as after the copy.
  int renamed = context.host->replace_by_rename(
      slot_name(context, kWorkSlot), slot_name(context, kScriptSlot));
  if (renamed == 0)
    return kRunCompleted;
  if (renamed == 1)
    return kRunWorkFileKept;
  return copy_work_file(context, bytes_moved(context.work));
}
