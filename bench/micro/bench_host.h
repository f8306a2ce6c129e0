// A Host for micro-benchmarks: every name opens one file held in memory,
// read from its start at each open, and writes are counted and dropped, so
// what is measured is the tool's own work on the bytes.
#ifndef CMD2SCR_BENCH_MICRO_BENCH_HOST_H_
#define CMD2SCR_BENCH_MICRO_BENCH_HOST_H_

#include <cstring>
#include <string>
#include <utility>

#include "platform/host.h"

class BenchHost : public Host {
 public:
  explicit BenchHost(std::string contents = "") : file(std::move(contents)) {}

  std::string file;       // what every read handle serves
  long long written = 0;  // bytes handed to write_bytes

  HostHandle open_existing(const char*, OpenWait) override {
    offset_ = 0;
    return 3;
  }
  HostHandle create_truncate(const char*, OpenWait) override { return 4; }
  int read_bytes(HostHandle, char* buffer, int capacity) override {
    size_t count = file.size() - offset_;
    if (count > (size_t)capacity)
      count = (size_t)capacity;
    std::memcpy(buffer, file.data() + offset_, count);
    offset_ += count;
    return (int)count;
  }
  int write_bytes(HostHandle, const char*, int count) override {
    written += count;
    return 0;
  }
  int close_handle(HostHandle) override { return 0; }
  int delete_name(const char*) override { return 0; }
  int same_file(const char*, const char*) override { return 0; }
  HostHandle console_output() override { return 1; }
  int is_disk_file(HostHandle) override { return 1; }

 private:
  size_t offset_ = 0;
};

#endif  // CMD2SCR_BENCH_MICRO_BENCH_HOST_H_
