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
  HOST_INTERRUPT_CALLS

  // same_file: DOS has no links but many spellings of one name: gives 1
  // when the names are equal with the case of a to z ignored (not in the
  // second byte of a double-byte character), or when DOS gives both the
  // same full name (drive, directories, "." and "..", 8.3 cut, case), else
  // 0. The files need not exist.
  HOST_FILE_CALLS
  int is_console(HostHandle handle) override;

 private:
  LeadByteTable lead_bytes_;
  bool interrupts_held_;
};

#endif  // CMD2SCR_PLATFORM_DOS_HOST_H_
