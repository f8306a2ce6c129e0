// "-ATO" on any command file: the file after the run must be what a plain
// second computation of the rules gives (tests/support: lines that end at
// an LF, a CR LF or a lone CR, each judged whole; the bytes after a stray
// 0x1A kept), for every host read size. The first input byte picks the read size; the rest
// is the command file. With the fuzz preset's 500-byte stream buffers,
// lines longer than a buffer are common, so the look-ahead through a second
// handle on the command file runs too: the in-memory host keeps one
// position per handle.
#include <cstdint>
#include <string>

#include "fuzz_host.h"
#include "mark_model.h"
#include "memory_host.h"
#include "platform/program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  MemoryHost host;
  host.read_chunk = chunk_from(data[0]);
  const std::string text((const char*)data + 1, size - 1);
  host.files["CMD"] = text;
  const char* argv[] = {"cmd2scr", "CMD", "TMP", "-ATO"};
  const HostConventions posix = {false, nullptr};
  check(program_main(host, posix, 4, argv) == 0);
  check(host.files["CMD"] == model_strip_marked(text));
  check(host.files.count("TMP") == 0);
  check(host.open_count() == 0);
  check(host.most_open <= 3);
  return 0;
}
