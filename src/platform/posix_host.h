// The Host for POSIX systems (Linux and the like).
#ifndef CMD2SCR_PLATFORM_POSIX_HOST_H_
#define CMD2SCR_PLATFORM_POSIX_HOST_H_

#include "platform/host.h"

#include <signal.h>

class PosixHost : public Host {
 public:
  PosixHost();

  // Blocks every interrupt signal that the process neither ignores nor
  // has blocked already; the mask it had is kept for release_interrupts,
  // which puts it back as it was (SIG_SETMASK), so a signal the parent
  // blocked stays blocked. Dispositions are never changed: a signal that
  // was ignored stays ignored, and one held meanwhile takes its default
  // action when the mask goes back.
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
  // A missing name whose folder does not exist is known by its full name
  // all the same: the longest leading folder that exists, resolved, and
  // the rest of the name joined to it with "." and ".." taken away by
  // their text.
  int same_file(const char* a, const char* b) override;
  WriteProbe probe_for_writing(const char* name) override;
  int stored_length(const char* name, FileLength* length) override;
  // rename(2), where the conditions of Host::replace_by_rename hold; over
  // an existing file on Linux, a swap of the two names and a delete of the
  // old text (posix_host.cpp says why).
  int replace_by_rename(const char* from, const char* to) override;
  HostHandle console_output() override;
  int is_disk_file(HostHandle handle) override;
  int is_console(HostHandle handle) override;

 private:
  bool holding_;
  sigset_t held_;        // the signals hold_interrupts blocked
  sigset_t inherited_;   // the mask before hold_interrupts
};

#endif  // CMD2SCR_PLATFORM_POSIX_HOST_H_
