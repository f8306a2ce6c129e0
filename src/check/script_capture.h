// A Host that keeps what is written to it in a fixed buffer, so that the
// checker can read the script lines the translator gives for one command
// line. It opens no file and touches nothing outside itself.
#ifndef CMD2SCR_CHECK_SCRIPT_CAPTURE_H_
#define CMD2SCR_CHECK_SCRIPT_CAPTURE_H_

#include "platform/host.h"

// The script lines of one piece with their CR LF: at most 128 stored bytes
// spread over at most 128 assignment lines of 13 bytes beside the text, and
// one gosub line of at most 140 characters.
const int kCaptureSize = 2048;

class ScriptCapture : public Host {
 public:
  char bytes[kCaptureSize + 1];  // what was written, zero-terminated
  int count;                     // bytes written

  ScriptCapture() : count(0) { bytes[0] = 0; }

  // Every name gives the one capture, emptied.
  HostHandle create_truncate(const char* name, OpenWait wait) override;
  // Appends the bytes; gives -1 when they do not fit (none are kept).
  int write_bytes(HostHandle handle, const char* data, int size) override;
  int close_handle(HostHandle handle) override;
  // The capture is never read, deleted or compared: these refuse.
  HostHandle open_existing(const char* name, OpenWait wait) override;
  int read_bytes(HostHandle handle, char* buffer, int capacity) override;
  int delete_name(const char* name) override;
  int same_file(const char* a, const char* b) override;
  HostHandle console_output() override;
  int is_disk_file(HostHandle handle) override;
};

#endif  // CMD2SCR_CHECK_SCRIPT_CAPTURE_H_
