// The Host for real-mode DOS (a .COM program): every call is an INT 21h
// service on the program's own segment.
#ifndef CMD2SCR_PLATFORM_DOS_HOST_H_
#define CMD2SCR_PLATFORM_DOS_HOST_H_

#include "platform/dos_names.h"
#include "platform/host.h"

// Set by the startup code's Ctrl-C handler (dos/startup.S), which DOS calls
// in the middle of a service: a handler has no way to reach the run's
// objects.
extern "C" volatile unsigned char cmd2scr_break_requested;

class DosHost : public Host {
 public:
  // Reads DOS's lead-byte table, which the name comparison needs.
  DosHost();

  // True once the user has pressed Ctrl-C or Ctrl-Break during the run.
  // Every file call since has failed, except closes and the console, unless
  // the run held interrupts then.
  bool break_requested() const { return cmd2scr_break_requested != 0; }

  // DOS's lead-byte table, as read at the start: no ranges for a
  // single-byte character set.
  const LeadByteTable& lead_bytes() const { return lead_bytes_; }

  // Ctrl-C and Ctrl-Break, as DOS calls the startup code's handler: while
  // held, a break fails no call; interrupted is the break flag.
  int hold_interrupts() override;
  int interrupted() override;
  void release_interrupts() override;

  HostHandle open_existing(const char* name, OpenWait wait) override;
  HostHandle create_truncate(const char* name, OpenWait wait) override;
  HostHandle open_for_overwrite(const char* name) override;
  int cut_at_length(HostHandle handle, FileLength length) override;
  int read_bytes(HostHandle handle, char* buffer, int capacity) override;
  int write_bytes(HostHandle handle, const char* bytes, int count) override;
  int close_handle(HostHandle handle) override;
  int delete_name(const char* name) override;
  // DOS has no links but many spellings of one name: gives 1 when the names
  // are equal with the case of a to z ignored (not in the second byte of a
  // double-byte character), or when DOS gives both the same full name
  // (drive, directories, "." and "..", 8.3 cut, case), else 0. The files
  // need not exist.
  int same_file(const char* a, const char* b) override;
  WriteProbe probe_for_writing(const char* name) override;
  int stored_length(const char* name, FileLength* length) override;
  HostHandle console_output() override;
  int is_disk_file(HostHandle handle) override;
  int is_console(HostHandle handle) override;

 private:
  LeadByteTable lead_bytes_;
  bool interrupts_held_;
};

#endif  // CMD2SCR_PLATFORM_DOS_HOST_H_
