// The conversion run: command file -> work file (the script body) ->
// script file (header text, then the body). Every check that can be made
// before the work file exists is made first, so that a slip in the names
// (a name left out, two names swapped) stops the run before any file is
// created or cut. The header file stays open while the body is written:
// at most three files are open at once (command, header and work file;
// then header, work and script file).
#include "cmd2scr/runs.h"

#include "dostext/text.h"
#include "translate/script_body.h"

// The record's runs point into the command stream's buffer, whose slack
// covers the blocks that the translator moves them in.
static_assert(kFieldReadSlack <= kStreamReadSlack,
              "a field's blocks stay inside the reading buffer");

// Translates every command line up to the first end command into the work
// file and closes the body with "return". Gives 0, or 1 after a message.
// Each piece is split where it stands in the command stream's buffer, and
// its fields go from there straight into the work stream's; on x86-64 the
// common lines go in one pass (script_body.h).
static int write_body(RunContext& context) {
  BodyEnd end = translate_pieces(context.command, context.fields,
                                 context.work, kTakesCommonLines);
  if (end == kBodyReadFailed)
    return report(context, kFileReadError, kCommandSlot);
  if (end == kBodyWriteFailed)
    return report(context, kFileWriteError, kWorkSlot);
  if (write_text(context.work, "return\n") != 0)
    return report(context, kFileWriteError, kWorkSlot);
  return 0;
}

// Gives 1 when the script file names the header or the work file, which
// the run reads into it.
static int script_is_read_file(RunContext& context) {
  return slots_name_same_file(context, kScriptSlot, kHeaderSlot) ||
         slots_name_same_file(context, kScriptSlot, kWorkSlot);
}

// Copies the header file and then the body, `body_length` bytes of the
// work file, into the open script file and closes all three. Gives 0, or 1
// after a message.
static int write_script(RunContext& context, FileLength body_length) {
  if (copy_pieces(context, context.header, kHeaderSlot, context.script,
                  kScriptSlot) != 0)
    return 1;
  if (open_slot_for_reading(context, context.work, kWorkSlot) != 0)
    return 1;
  if (copy_pieces(context, context.work, kWorkSlot, context.script,
                  kScriptSlot) != 0 ||
      check_work_read_back(context, body_length) != 0)
    return 1;
  if (close_slot_after_reading(context, context.work, kWorkSlot) != 0 ||
      close_slot_after_reading(context, context.header, kHeaderSlot) != 0)
    return 1;
  return close_slot_after_writing(context, context.script, kScriptSlot);
}

// Gives 1 after "file write error .. %s" when the script slot names a
// file that cannot be written: a directory, a file in a folder that does
// not exist, or an existing file that does not open for writing. The
// host finds it out without changing the file.
static int script_is_unwritable(RunContext& context) {
  if (context.host->probe_for_writing(slot_name(context, kScriptSlot)) !=
      kProbeWritable)
    return report(context, kFileWriteError, kScriptSlot);
  return 0;
}

// The checks made before anything is written, in this order: the command
// file opens; the work slot names a file, which is neither the command nor
// the header file; the header file opens; the script slot names a file,
// which is neither the header nor the work file, and which can be
// written. Leaves the command and header files open. Gives 0, or 1 after a
// message.
static int check_before_writing(RunContext& context) {
  if (open_slot_for_reading(context, context.command, kCommandSlot) != 0)
    return 1;
  if (slot_name(context, kWorkSlot)[0] == 0)
    return report(context, kFileWriteError, kWorkSlot);
  // No file is opened for writing while it still has to be read.
  if (slots_name_same_file(context, kWorkSlot, kCommandSlot) ||
      slots_name_same_file(context, kWorkSlot, kHeaderSlot))
    return report(context, kFileUsedTwice, kWorkSlot);
  if (open_slot_for_reading(context, context.header, kHeaderSlot) != 0)
    return 1;
  if (script_is_read_file(context))
    return report(context, kFileUsedTwice, kScriptSlot);
  if (slot_name(context, kScriptSlot)[0] == 0)
    return report(context, kFileWriteError, kScriptSlot);
  return script_is_unwritable(context);
}

RunStatus convert_run(RunContext& context) {
  if (check_before_writing(context) != 0)
    return kRunFailed;
  if (open_work_file(context) != 0)
    return kRunFailed;
  if (write_body(context) != 0)
    return kRunFailed;
  if (close_slot_after_reading(context, context.command, kCommandSlot) != 0)
    return kRunFailed;
  if (close_slot_after_writing(context, context.work, kWorkSlot) != 0)
    return kRunFailed;
  FileLength body_length = bytes_moved(context.work);

  // The work file exists now, so a link or another spelling that leads to
  // it shows only here.
  if (script_is_read_file(context))
    return report(context, kFileUsedTwice, kScriptSlot);
  if (open_slot_for_writing(context, context.script, kScriptSlot) != 0)
    return kRunFailed;
  if (write_script(context, body_length) != 0)
    return kRunFailed;
  return delete_work_file(context);
}
