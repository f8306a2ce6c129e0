#include "cmd2chk/script_capture.h"

static const HostHandle kCaptureHandle = 1;

void clear_capture(CaptureBuffer& buffer) {
  buffer.count = 0;
  buffer.bytes[0] = 0;
}

HostHandle ScriptCapture::create_truncate(const char*, OpenWait) {
  clear_capture(*target);
  return kCaptureHandle;
}

int ScriptCapture::write_bytes(HostHandle, const char* data, int size) {
  CaptureBuffer& buffer = *target;
  if (size > kCaptureSize - buffer.count)
    return -1;
  __builtin_memcpy(buffer.bytes + buffer.count, data, (unsigned)size);
  buffer.count += size;
  buffer.bytes[buffer.count] = 0;
  return 0;
}

int ScriptCapture::close_handle(HostHandle) {
  return 0;
}

HostHandle ScriptCapture::open_existing(const char*, OpenWait) {
  return kNoHandle;
}

int ScriptCapture::read_bytes(HostHandle, char*, int) {
  return -1;
}

int ScriptCapture::delete_name(const char*) {
  return -1;
}

int ScriptCapture::same_file(const char*, const char*) {
  return 0;
}

HostHandle ScriptCapture::console_output() {
  return kNoHandle;
}

int ScriptCapture::is_disk_file(HostHandle) {
  return 1;
}
