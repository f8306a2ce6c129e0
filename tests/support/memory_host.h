// An in-memory Host for tests: files are byte strings held by name, and any
// host call can be made to fail for a chosen name.
#ifndef CMD2SCR_TESTS_SUPPORT_MEMORY_HOST_H_
#define CMD2SCR_TESTS_SUPPORT_MEMORY_HOST_H_

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/host.h"

// One way for a host call on a named file to go wrong.
enum HostFault {
  kNoFault,
  kMissing,          // the file does not exist
  kRefuseReadOpen,   // open_existing fails
  kRefuseWriteOpen,  // create_truncate and open_for_overwrite fail
  kFailWrites,       // write_bytes fails
  kFailCloses,       // close_handle fails
  kFailReadCloses,   // close_handle fails for a handle opened for reading
  kFailWriteCloses,  // close_handle fails for a handle opened for writing
  kFailReads,        // read_bytes fails
  kDevice,           // a device: takes written text, never gives it back
  kFifo,             // a FIFO that no other process has open
  kDirectory,        // a directory: no open succeeds
  kNoFolder,         // a name in a folder that does not exist
  kReadOnly,         // an existing file that does not open for writing
  kLoseWrites,       // writes are taken as done, and none is kept
  kReadsEndEarly,    // reads end halfway through the file
  kKeepsExtraByte,   // each write keeps one byte more than it was given
  kFailRenames,      // replace_by_rename refuses (another file system)
  kRefuseDelete,     // delete_name fails
  kFailCuts,         // cut_at_length fails, the old bytes left behind
};

class MemoryHost : public Host {
 public:
  // Files by name; a test reads and sets them directly.
  std::map<std::string, std::string> files;
  // Bytes written to standard output.
  std::string console;

  // Names that are links to another name, or other spellings of it: opens
  // follow them, and same_file takes both names for one file.
  std::map<std::string, std::string> links;

  // Whether replace_by_rename renames (off: it never does, as on DOS).
  bool renames = true;
  // Set when an open would have waited forever.
  bool waited_forever = false;
  // Standard output is a terminal (or the console), not a file or a pipe.
  bool console_is_terminal = false;

  // An interrupt (Ctrl-C, a signal) comes at the file call of this number,
  // counted from 1 over the calls that DOS and Windows would fail after a
  // break (opens, reads, writes but to the console, closes, deletes,
  // probes, lengths); 0 for none. Once it has come, as on DOS and
  // Windows, every such call fails (that one too) unless the run holds
  // interrupts; a close still releases its handle.
  int interrupt_at_call = 0;
  // File calls made so far, and the name of the first file whose call
  // failed by the interrupt (empty when none did).
  int file_calls = 0;
  std::string interrupt_failed;
  bool interrupt_came = false;
  std::string console_at_interrupt;  // what standard output held then
  bool interrupts_held = false;
  // Times the run began and ended a hold.
  int holds = 0;
  int releases = 0;

  // Largest count a single read_bytes gives, to exercise buffer seams.
  int read_chunk = 1 << 20;
  // Every host call that names a file or ends a handle, in order, as
  // "verb name" lines: read, write, overwrite, cut, close, delete, probe,
  // length, and "rename FROM TO".
  std::vector<std::string> calls;
  // Highest number of file handles open at once.
  int most_open = 0;

  HOST_INTERRUPT_CALLS
  HOST_FILE_CALLS
  int replace_by_rename(const char* from, const char* to) override;
  int is_console(HostHandle handle) override;

  int open_count() const;

  // Makes the host calls on the file `name` fail as `fault` says: the one
  // way a test sets a fault.
  void inject(HostFault fault, const std::string& name);

 private:
  // The faults that inject sets, by file name.
  std::set<std::string> refuse_read_open;   // open_existing fails
  std::set<std::string> refuse_write_open;  // opens for writing fail
  std::set<std::string> fail_writes;        // write_bytes fails
  std::set<std::string> fail_closes;        // close_handle fails
  std::set<std::string> fail_read_closes;   // ... of a reading handle
  std::set<std::string> fail_write_closes;  // ... of a writing handle
  std::set<std::string> fail_reads;         // read_bytes fails at once
  std::set<std::string> refuse_delete;      // delete_name fails
  std::set<std::string> fail_cuts;          // cut_at_length fails
  // Names that are devices: written text is taken and never given back.
  std::set<std::string> devices;
  // Names that are FIFOs with no process at the other end: an open that may
  // wait never returns (it is recorded in `waited_forever` and fails); one
  // that may not opens for reading at once and fails for writing.
  std::set<std::string> fifos;
  // Names that are directories, names in a folder that does not exist, and
  // existing files that are read-only: no open for writing succeeds, and
  // probe_for_writing says which it is.
  std::set<std::string> directories;
  std::set<std::string> no_folder;
  std::set<std::string> read_only;
  // Names whose writes the host takes as done and then loses, as DOSBox
  // does on a full disk.
  std::set<std::string> lose_writes;
  // Names whose writes each keep a stray byte behind the bytes given,
  // reported as the bytes asked: the file grows past what was written.
  std::set<std::string> keep_extra_byte;
  // Names whose reads end halfway through the file, though it is whole.
  std::set<std::string> reads_end_early;
  // Names for which replace_by_rename refuses, as another file system or
  // a file held open elsewhere makes it.
  std::set<std::string> fail_renames;

  struct OpenFile {
    std::string name;
    bool writing = false;
    size_t offset = 0;  // the next byte read or written
    bool open = false;
  };
  std::string resolve(const std::string& name) const;
  // Counts one file call on `name`; gives true when the interrupt fails it.
  bool interrupt_fails(const std::string& name);
  OpenFile* find(HostHandle handle);
  HostHandle add_open_file(const std::string& name, bool writing);
  std::vector<OpenFile> open_files_;
};

// Console handle of MemoryHost.
const HostHandle kMemoryConsole = 1000;

#endif  // CMD2SCR_TESTS_SUPPORT_MEMORY_HOST_H_
