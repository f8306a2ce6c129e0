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
  HOST_INTERRUPT_CALLS
  // same_file: a missing name whose folder does not exist is known by its
  // full name all the same: the longest leading folder that exists,
  // resolved, and the rest of the name joined to it with "." and ".."
  // taken away by their text.
  HOST_FILE_CALLS
  // rename(2), where the conditions of Host::replace_by_rename hold; over
  // an existing file on Linux, a swap of the two names and a delete of the
  // old text (posix_host.cpp says why).
  int replace_by_rename(const char* from, const char* to) override;
  int is_console(HostHandle handle) override;

 private:
  bool holding_;
  sigset_t held_;       // the signals hold_interrupts blocked
  sigset_t inherited_;  // the mask before hold_interrupts
};

#endif  // CMD2SCR_PLATFORM_POSIX_HOST_H_
