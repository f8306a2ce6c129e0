// A Host that keeps what is written to it in a fixed buffer, so that the
// checker can read the script lines the translator gives for one command
// line. It opens no file and touches nothing outside its buffer.
#ifndef CMD2SCR_CMD2CHK_SCRIPT_CAPTURE_H_
#define CMD2SCR_CMD2CHK_SCRIPT_CAPTURE_H_

#include "platform/host.h"

// The script lines of one piece with their CR LF. A piece stores at most
// 127 bytes in at most 64 words, so its assignment lines take at most
// 64 * 14 + 127 bytes, and its gosub line and the empty line behind it
// 6 + 128 + 6 more: 1,163 in all. The plain reading's script of a piece's
// parts (split at lone CRs) stays within the same bound, each part's call
// paid for by the bytes of its command word and its CR. The rest is
// slack; the DOS build has no room for more.
const int kCaptureSize = 1280;

// The bytes of one capture, zero-terminated.
struct CaptureBuffer {
  char bytes[kCaptureSize + 1];
  int count;
};

class ScriptCapture : public Host {
 public:
  // The buffer that the next create_truncate empties and the writes fill.
  CaptureBuffer* target;

  ScriptCapture() : target(0) {}

  // Every name gives the one capture, its buffer emptied.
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

// Empties `buffer`.
void clear_capture(CaptureBuffer& buffer);

#endif  // CMD2SCR_CMD2CHK_SCRIPT_CAPTURE_H_
