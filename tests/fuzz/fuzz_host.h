// Helpers for the fuzz targets. FuzzHost has one file to read, whose bytes
// are the fuzz input handed out in chunks of a chosen size (so CR LF pairs
// and 0x1A fall on every seam between host reads), and one file to write,
// whose bytes are collected.
#ifndef CMD2SCR_TESTS_FUZZ_FUZZ_HOST_H_
#define CMD2SCR_TESTS_FUZZ_FUZZ_HOST_H_

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host.h"

class FuzzHost : public Host {
 public:
  FuzzHost(const unsigned char* data, size_t size, int chunk)
      : data_(data), size_(size), chunk_(chunk) {}

  // Everything written to the writing handle.
  std::string written;

  HostHandle open_existing(const char*, OpenWait) override { return kReading; }
  HostHandle create_truncate(const char*, OpenWait) override {
    return kWriting;
  }
  int read_bytes(HostHandle handle, char* buffer, int capacity) override {
    if (handle != kReading)
      return -1;
    size_t count = size_ - offset_;
    if (count > (size_t)capacity)
      count = (size_t)capacity;
    if (count > (size_t)chunk_)
      count = (size_t)chunk_;
    std::memcpy(buffer, data_ + offset_, count);
    offset_ += count;
    return (int)count;
  }
  int write_bytes(HostHandle handle, const char* bytes, int count) override {
    if (handle != kWriting)
      return -1;
    written.append(bytes, (size_t)count);
    return 0;
  }
  int close_handle(HostHandle) override { return 0; }
  int delete_name(const char*) override { return 0; }
  int same_file(const char*, const char*) override { return 0; }
  HostHandle console_output() override { return kWriting; }
  int is_disk_file(HostHandle) override { return 1; }

 private:
  static const HostHandle kReading = 3;
  static const HostHandle kWriting = 4;
  const unsigned char* data_;
  size_t size_;
  int chunk_;
  size_t offset_ = 0;
};

// The host read size chosen by the first input byte: 1 to 64 bytes, or a
// whole stream buffer at a time.
inline int chunk_from(unsigned char byte) {
  return byte < 192 ? 1 + byte % 64 : 1 << 20;
}

// Stops the fuzzer with a report when a property does not hold.
inline void check(bool ok) {
  if (!ok)
    abort();
}

#endif  // CMD2SCR_TESTS_FUZZ_FUZZ_HOST_H_
