// The Host for Windows consoles (built with mingw-w64). Files are opened in
// binary through the Win32 API, so no byte is changed on the way: the text
// layer does its own CR LF work, as on every host.
#ifndef CMD2SCR_PLATFORM_WINDOWS_HOST_H_
#define CMD2SCR_PLATFORM_WINDOWS_HOST_H_

#include <windows.h>

#include "platform/host.h"

// Readies the process for a batch job, for the time of the run: a drive
// without a disk makes the call fail instead of showing a dialog box that
// waits for a click, and Ctrl-C or Ctrl-Break stops the run at its next
// file call (see console_break_handler) instead of ending the process with
// a status that batch files do not take for a failure. Gives false when
// the console handler could not be registered; the run then goes on with
// Windows's own handling of Ctrl-C.
bool prepare_windows_process();

// The console control handler: Ctrl-C and Ctrl-Break set the break flag
// and count as handled (TRUE); every other event is left to Windows. Runs
// on a thread of its own, which Windows starts for the event.
BOOL WINAPI console_break_handler(DWORD event);

// True once Ctrl-C or Ctrl-Break has come. From then on every call of a
// WindowsHost fails except closes (made, but reported as failed) and
// writes to standard output, so the message still shows; while the run
// holds interrupts, none fails.
bool windows_break_requested();

class WindowsHost : public Host {
 public:
  // While interrupts are held a break fails no call; interrupted is the
  // break flag.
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
  int same_file(const char* a, const char* b) override;
  WriteProbe probe_for_writing(const char* name) override;
  int stored_length(const char* name, FileLength* length) override;
  // MoveFileEx onto a missing script, ReplaceFile over an existing one.
  int replace_by_rename(const char* from, const char* to) override;
  HostHandle console_output() override;
  int is_disk_file(HostHandle handle) override;
  int is_console(HostHandle handle) override;

 private:
  bool held_ = false;
};

#endif  // CMD2SCR_PLATFORM_WINDOWS_HOST_H_
