// The one seam between the tool and the machine it runs on. Every file and
// console access goes through a Host; one backend file per host implements
// it, and tests substitute an in-memory one.
#ifndef CMD2SCR_PLATFORM_HOST_H_
#define CMD2SCR_PLATFORM_HOST_H_

#include "platform/host_limits.h"

typedef int HostHandle;
const HostHandle kNoHandle = -1;

// What a name would be as a file to write, found out without changing
// anything (see Host::probe_for_writing).
enum WriteProbe {
  kProbeWritable,   // an existing file or device that opens for writing,
                    // or a missing file in a folder that exists
  kProbeDirectory,  // an existing directory
  kProbeNoFolder,   // the folder that would hold the file does not exist
  kProbeRefused,    // an existing file that cannot be opened for writing
                    // (read-only, locked), or the host will not say
};

// Whether an open may wait for another process. Opening a FIFO waits until
// a process opens its other end, and some devices wait as well. kNoWait is
// for a file that must be a file on a disk (checked with is_disk_file
// afterwards): such an open never waits. For reading, a FIFO then opens at
// once; for writing, a FIFO that nobody reads is refused. The handle then
// reads and writes as any other, waiting where the host would.
enum OpenWait { kMayWait, kNoWait };

class Host {
 public:
  // Opens an existing file for reading. Gives kNoHandle when the file is
  // missing, the name is invalid, the host refuses, or the name is a
  // directory.
  virtual HostHandle open_existing(const char* name, OpenWait wait) = 0;

  // Creates a file, or cuts an existing one to length zero, for writing.
  // Gives kNoHandle when that is not possible (a directory, a missing
  // parent directory, a read-only file, an empty name).
  virtual HostHandle create_truncate(const char* name, OpenWait wait) = 0;

  // Opens the existing file `name` for writing at its start without
  // cutting it: each write goes over the bytes there, and cut_at_length
  // then ends the file behind the new ones. Gives kNoHandle where
  // create_truncate would, and when the file is missing. A Host that never
  // rewrites a file in place keeps this default.
  virtual HostHandle open_for_overwrite(const char* /*name*/) {
    return kNoHandle;
  }

  // Ends the file open for writing at `length`, the count written through
  // `handle` since open_for_overwrite, dropping the old bytes behind it.
  // Gives 0, or -1 when the host refuses, or when the file would not end
  // at `length`: the host lost bytes it reported as written, which a cut
  // must not hide from the length measured at the close (the old bytes
  // then stay, or the file ends where the bytes written did). A Host that
  // never rewrites a file in place keeps this default.
  virtual int cut_at_length(HostHandle /*handle*/, FileLength /*length*/) {
    return -1;
  }

  // Reads up to `capacity` bytes. Gives the count read, 0 at the end of the
  // file, or -1 on a read error.
  virtual int read_bytes(HostHandle handle, char* buffer, int capacity) = 0;

  // Writes all `count` bytes. Gives 0 when the host took them all, else -1.
  virtual int write_bytes(HostHandle handle, const char* bytes, int count) = 0;

  // Releases the handle. Gives 0, or -1 when the host reports a failure.
  virtual int close_handle(HostHandle handle) = 0;

  // Deletes a file by name. Gives 0, or -1 (missing, read-only, invalid).
  virtual int delete_name(const char* name) = 0;

  // Gives 1 when the names are one file, else 0: both exist and are one and
  // the same file (links followed), or the host gives both the same full
  // name, whether or not the file exists yet (so a file that a run is about
  // to create is seen under every spelling). A name whose folder does not
  // exist has the full name that its text gives, "." and ".." taken away
  // by their text, as every host forms it.
  virtual int same_file(const char* a, const char* b) = 0;

  // Finds out, before anything is written, whether `name` could be
  // created or cut for writing. An existing file is opened for writing
  // without being cut and closed again (nothing in it or about it
  // changes); the test never waits, and a FIFO is not opened at all (its
  // reader would take the close for the end of the text). A create can
  // still fail later (a full disk, a folder that may not be written). A
  // Host that never writes a file by name keeps this default.
  virtual WriteProbe probe_for_writing(const char* /*name*/) {
    return kProbeWritable;
  }

  // Gives 0 with the length of the closed file `name` as the host keeps
  // it, or -1 when it cannot be found out. A Host that never writes a file
  // by name keeps this default.
  virtual int stored_length(const char* /*name*/, FileLength* /*length*/) {
    return -1;
  }

  // Puts the closed file `from` in the place of `to` in one step, so that
  // `to` holds its old text until it holds the new text whole. Made only
  // where nothing else about `to` changes: `from` is a plain file of one
  // link (no symbolic link); `to` is missing, or a plain file of one link
  // on the same file system that the user may give to itself (owner,
  // group, permissions; no access lists or other attributes of its own);
  // `from` gets `to`'s group and permissions first, or those of a file
  // created now when `to` is missing. Gives 0 when renamed; 1 when renamed
  // but the old text of `to`, which a host may move to the name `from` on
  // its way out, could not be deleted there; -1 when not renamed, with
  // both files as they were (a device, a link, another file system, a
  // host that cannot, a refused rename), and the caller copies instead.
  // A Host that cannot rename keeps this default.
  virtual int replace_by_rename(const char* /*from*/, const char* /*to*/) {
    return -1;
  }

  // Interrupts: on POSIX hosts the signals that would end or stop the
  // process and can be blocked, on DOS and Windows Ctrl-C and Ctrl-Break.
  // hold_interrupts keeps every interrupt that comes from then on for
  // later: it neither ends the process nor makes a host call fail, and
  // interrupted tells whether one has come. A signal that the process
  // ignores or that its parent blocked is none. Gives 0, or -1 when the
  // host cannot hold them (a run then goes on as without).
  virtual int hold_interrupts() { return 0; }

  // Gives 1 once an interrupt has come (held or not), else 0. On POSIX
  // hosts only a held one is seen: one that is not held ends the process.
  virtual int interrupted() { return 0; }

  // Ends the hold. On POSIX hosts the signal mask goes back to the one the
  // process had before hold_interrupts, and a signal held meanwhile takes
  // its default action then: the process may end inside this call (or
  // stop, and come back when it is continued). On DOS and Windows the
  // host's calls fail again once an interrupt has come.
  virtual void release_interrupts() {}

  // The handle of standard output; it is never closed by the tool.
  virtual HostHandle console_output() = 0;

  // Gives 1 when the open `handle` is a file kept on a disk, which gives
  // back what was written to it; 0 for a device (the null device, a
  // terminal, a printer), a pipe or anything else.
  virtual int is_disk_file(HostHandle handle) = 0;

  // Gives 1 when the open `handle` is a terminal or the console, where a
  // person reads the text as it comes; 0 for a file, a pipe, any other
  // device, no handle, or when the host cannot tell. A Host that shows
  // nothing to a person keeps this default.
  virtual int is_console(HostHandle /*handle*/) { return 0; }

 protected:
  ~Host() {}
};

// The declarations of a backend's own definitions of the seam's calls, one
// list per group, so that each backend names the groups it defines in a
// line (and a new call of the seam is added to its group here, once).
// HOST_FILE_CALLS: the files and the console, which every backend defines.
#define HOST_FILE_CALLS                                                      \
  HostHandle open_existing(const char* name, OpenWait wait) override;        \
  HostHandle create_truncate(const char* name, OpenWait wait) override;      \
  HostHandle open_for_overwrite(const char* name) override;                  \
  int cut_at_length(HostHandle handle, FileLength length) override;          \
  int read_bytes(HostHandle handle, char* buffer, int capacity) override;    \
  int write_bytes(HostHandle handle, const char* bytes, int count) override; \
  int close_handle(HostHandle handle) override;                              \
  int delete_name(const char* name) override;                                \
  int same_file(const char* a, const char* b) override;                      \
  WriteProbe probe_for_writing(const char* name) override;                   \
  int stored_length(const char* name, FileLength* length) override;          \
  HostHandle console_output() override;                                      \
  int is_disk_file(HostHandle handle) override;

// HOST_INTERRUPT_CALLS: holding interrupts, on the hosts that have them.
#define HOST_INTERRUPT_CALLS      \
  int hold_interrupts() override; \
  int interrupted() override;     \
  void release_interrupts() override;

#endif  // CMD2SCR_PLATFORM_HOST_H_
