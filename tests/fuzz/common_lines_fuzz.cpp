// Fuzz target: any bytes as a command file, converted by the conversion's
// loop with the common lines taken in one pass (common_lines.h) and by the
// plain rule alone: the same script body, in the same writes, and the same
// end. The fuzz build's 500-byte stream buffers and the host's chosen read
// sizes put the seams of the reading buffer at every place in a line. A
// 500-byte work buffer never has the room that the plain rule asks before
// it writes a command's lines unchecked (two lines at their longest), so
// here the fast path takes only the lines that write nothing (comments,
// marked lines, lines of one character); the unit tests
// (tests/translate/common_lines_test.cpp) hold the rest to the plain rule
// at the native buffer size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_host.h"
#include "translate/script_body.h"

namespace {

// A FuzzHost that notes the size of every write.
class WriteLoggingHost : public FuzzHost {
 public:
  using FuzzHost::FuzzHost;
  std::vector<int> writes;
  int write_bytes(HostHandle handle, const char* bytes, int count) override {
    writes.push_back(count);
    return FuzzHost::write_bytes(handle, bytes, count);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  WriteLoggingHost fast_host(data + 1, size - 1, chunk_from(data[0]));
  WriteLoggingHost plain_host(data + 1, size - 1, chunk_from(data[0]));
  static TextStream command, work;
  static CommandFields fields;
  BodyEnd ends[2];
  WriteLoggingHost* hosts[2] = {&fast_host, &plain_host};
  for (int way = 0; way < 2; ++way) {
    // The buffer keeps the other way's bytes behind the text read, as a
    // scan past the bytes read would find them.
    check(open_for_reading(command, *hosts[way], "in") == 0);
    check(open_for_writing(work, *hosts[way], "work") == 0);
    ends[way] = translate_pieces(command, fields, work, way == 0);
    check(close_file(work) == 0);
    close_file(command);
  }
  check(ends[0] == ends[1]);
  check(fast_host.written == plain_host.written);
  check(fast_host.writes == plain_host.writes);
  return 0;
}
