// The state of one process: the command line, the streams that the runs
// open and the record of the current command line. The
// entry point creates one and passes it by reference to everything else.
#ifndef CMD2SCR_CMD2SCR_RUN_CONTEXT_H_
#define CMD2SCR_CMD2SCR_RUN_CONTEXT_H_

#include "cmd2scr/command_line.h"
#include "platform/host.h"
#include "dostext/text_copy.h"
#include "dostext/text_stream.h"
#include "translate/command_fields.h"

struct RunContext {
  Host* host;
  CommandLine command_line;
  TextStream command;  // slot 1
  TextStream work;     // slot 2
  TextStream header;   // slot 3
  TextStream script;   // slot 4
  TextStream console;  // standard output
  // The host's line end: "\n", or "\r\n" on DOS and Windows.
  const char* line_end;
  // The run holds interrupts (Host::hold_interrupts): host calls do not
  // fail by them, and a failure's message is its own.
  bool interrupts_held;
  CommandFields fields;
};

// The console messages, each printed with one name in place of "%s".
extern const char kFileNotFound[];
extern const char kFileWriteError[];
extern const char kFileReadError[];
extern const char kFileUsedTwice[];
extern const char kFileNameTooLong[];
extern const char kFileExists[];
extern const char kInterrupted[];

// Prepares a context on `host`: empty slots, every file stream closed, the
// console stream open, POSIX line ends (program_main sets the host's).
void init_run_context(RunContext& context, Host& host);

// The name held in `slot`.
const char* slot_name(const RunContext& context, Slot slot);

// How a run ended. Its low eight bits are the process exit status: 0, 1 and
// 255.
enum RunStatus {
  kRunCompleted = 0,      // the run completed: its work file is deleted,
                          // or renamed onto the script
  kRunFailed = 1,         // the run stopped after a failure message
  kRunWorkFileKept = -1,  // the run completed, but its work file could not
                          // be deleted
};

// Prints the one message: `pattern` with `name` in place of "%s", and
// nothing else when standard output is a file or a pipe, so that it holds
// the message's bytes alone. On a terminal or the console the host's line
// end follows, so that the next prompt starts on a line of its own.
void show_message(RunContext& context, const char* pattern, const char* name);

// How one step of a run ended: the helpers below and the runs' own steps.
enum StepStatus {
  kStepDone = 0,
  kStepFailed = 1,  // after the failure's message
};

// Prints `pattern` with the name of `slot` and gives kStepFailed. A failed
// open, read or write after an interrupt that the run does not hold is the
// interrupt's doing (DOS and Windows fail every file call after Ctrl-C):
// it is reported as "interrupted .. %s" with the same name.
StepStatus report(RunContext& context, const char* pattern, Slot slot);

// Opens the file of `slot` for reading into `stream`. Gives kStepDone, or
// kStepFailed after "file not found .. %s".
StepStatus open_slot_for_reading(RunContext& context, TextStream& stream,
                                 Slot slot);

// Opens the file of `slot` for writing into `stream`. Gives kStepDone, or
// kStepFailed after "file write error .. %s".
StepStatus open_slot_for_writing(RunContext& context, TextStream& stream,
                                 Slot slot);

// What open_disk_file found.
enum DiskFileOpen {
  kDiskFileOpened = 0,   // `stream` is open on a file on a disk
  kDiskFileRefused = 1,  // the host did not open it
  kNotADiskFile = 2,     // a device, a FIFO or a pipe, closed again
};

// Opens the file of `slot` for `mode` with an open that never waits (a FIFO
// that nobody reads or writes would stall it), and makes sure it is a file
// on a disk. Prints nothing.
DiskFileOpen open_disk_file(RunContext& context, TextStream& stream, Slot slot,
                            StreamMode mode);

// Creates the work file. The run reads its text back and then deletes it,
// so it must be a file on a disk: a device such as the null device, a FIFO
// or a pipe would swallow the text (and in the "-ATO" run the command file
// would be rewritten empty). Gives kStepDone, or kStepFailed after "file
// write error .. %s".
StepStatus open_work_file(RunContext& context);

// Closes `stream`, which was reading the file of `slot`. Gives kStepDone,
// or kStepFailed after "file read error .. %s" when the host reports the
// close as failed: the text was read in full, but a fault the host reports
// is never passed over in silence.
StepStatus close_slot_after_reading(RunContext& context, TextStream& stream,
                                    Slot slot);

// Closes `stream`, which was writing the file of `slot`, and makes sure
// the host kept all of it: a file on a disk must hold, once closed,
// exactly the bytes the host took for it, since a host may report writes
// as done that never reach the disk (DOSBox on a full disk does). A
// device or a pipe is not measured. Gives kStepDone, or kStepFailed after
// "file write error .. %s".
StepStatus close_slot_after_writing(RunContext& context, TextStream& stream,
                                    Slot slot);

// Gives kStepDone when the work stream, read back to its end, got exactly
// the `written` bytes from the host that the host took for the work file,
// else kStepFailed after "file write error .. %s" with the work file's
// name: the host lost some of them.
StepStatus check_work_read_back(RunContext& context, FileLength written);

// Gives 1 when slots `a` and `b` name one file: both set and the same name
// byte for byte, or both existing and one file on the host. An empty slot
// names no file.
int slots_name_same_file(RunContext& context, Slot a, Slot b);

// Reports the outcome of a copy from the file of `from_slot` to the file of
// `to_slot`. Gives kStepDone for a whole copy, or kStepFailed after the
// message for the file the failure concerns: "file read error" for a
// failed read, "file not found" when it could not be opened again, "file
// write error" for the copy.
StepStatus report_copy(RunContext& context, CopyStatus status, Slot from_slot,
                       Slot to_slot);

// Copies the stream `from` (the file of `from_slot`) to `to` (of `to_slot`)
// until the end of `from`, as writing each piece that read_piece gives
// would. Gives kStepDone, or kStepFailed after reporting the first read or
// write failure with the file it concerns.
StepStatus copy_slot_text(RunContext& context, TextStream& from, Slot from_slot,
                          TextStream& to, Slot to_slot);

// Deletes the work file, the last step of a run that completed. Gives
// kRunCompleted, or kRunWorkFileKept when the host did not delete it (or
// kRunFailed after "interrupted .. %s" when an interrupt made it fail).
RunStatus delete_work_file(RunContext& context);

// Closes every file stream still open (after a failure) and flushes the
// console, so nothing held is lost at the process end.
void close_open_streams(RunContext& context);

#endif  // CMD2SCR_CMD2SCR_RUN_CONTEXT_H_
