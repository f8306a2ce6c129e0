// The Host for real-mode DOS (a .COM program): every call is an INT 21h
// service on the program's own segment.
#ifndef CMD2SCR_TEXTIO_DOS_HOST_H_
#define CMD2SCR_TEXTIO_DOS_HOST_H_

#include "textio/host.h"

class DosHost : public Host {
 public:
  HostHandle open_existing(const char* name, OpenWait wait) override;
  HostHandle create_truncate(const char* name, OpenWait wait) override;
  int read_bytes(HostHandle handle, char* buffer, int capacity) override;
  int write_bytes(HostHandle handle, const char* bytes, int count) override;
  int close_handle(HostHandle handle) override;
  int delete_name(const char* name) override;
  // DOS has no links but many spellings of one name: gives 1 when the names
  // are equal with the case of A to Z ignored, or when DOS gives both the
  // same full name (drive, directories, "." and "..", 8.3 cut, case), else
  // 0. The files need not exist.
  int same_file(const char* a, const char* b) override;
  HostHandle console_output() override;
  int is_disk_file(HostHandle handle) override;
};

#endif  // CMD2SCR_TEXTIO_DOS_HOST_H_
