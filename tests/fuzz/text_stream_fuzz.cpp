// Fuzz target: any bytes read as a DOS text file, piece by piece, and copied
// piece by piece to a second file. Checks the pieces and the copy against a
// plain second computation of the text conventions:
// - the delivered text is the input cut at its first 0x1A with every CR LF
//   taken as one line feed;
// - pieces cut that text after every line feed and after 127 characters;
// - the copy is the input cut at its first 0x1A with every lone line feed
//   made CR LF (a CR LF pair, or a CR that is no line end, stays as it is).
// - the copy that moves whole buffers (copy_text) writes the same bytes.
// The writing stream is first filled to within a few hundred bytes of its
// buffer's end, so the copy also crosses the point where the buffer is
// handed to the host.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_host.h"
#include "dostext/text_copy.h"
#include "dostext/text_stream.h"

namespace {

std::string cut_at_end_mark(const std::string& bytes) {
  return bytes.substr(0, bytes.find('\x1A'));
}

// The characters read_piece must deliver, in order.
std::string delivered_text(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
      continue;  // the pair's line feed follows
    out += text[i];
  }
  return out;
}

// What a piece-by-piece copy must write.
std::string copied_text(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
      out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  FuzzHost host(data + 1, size - 1, chunk_from(data[0]));
  static TextStream in;
  static TextStream out;
  static PieceBuffer line;
  check(open_for_reading(in, host, "in") == 0);
  check(open_for_writing(out, host, "out") == 0);
  const std::string filler(kStreamBufferSize - 1 - data[0] % 251, 'p');
  check(write_piece(out, filler.data(), (int)filler.size()) == 0);

  const std::string text = cut_at_end_mark(
      std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  const std::string expected = delivered_text(text);
  size_t at = 0;  // where the next piece must start in `expected`
  int status;
  while ((status = read_piece(in, line)) == kReadSome) {
    check(line.length >= 1 && line.length <= kMaxPieceLength);
    check(line.text[line.length] == 0);
    // The piece the plain cut gives: up to a line feed, at most 127.
    size_t end = expected.find('\n', at);
    end = end == std::string::npos ? expected.size() : end + 1;
    if (end - at > (size_t)kMaxPieceLength)
      end = at + kMaxPieceLength;
    check((size_t)line.length == end - at);
    check(expected.compare(at, end - at, line.text, (size_t)line.length) == 0);
    at = end;
    check(write_piece(out, line.text, line.length) == 0);
  }
  check(status == 0 && at == expected.size());
  check(read_piece(in, line) == kReadEnded);  // the end lasts
  check(close_file(in) == 0);
  check(close_file(out) == 0);
  check(host.written == filler + copied_text(text));

  // The copy that moves whole buffers gives the same bytes.
  FuzzHost copy_host(data + 1, size - 1, chunk_from(data[0]));
  check(open_for_reading(in, copy_host, "in") == 0);
  check(open_for_writing(out, copy_host, "out") == 0);
  check(write_piece(out, filler.data(), (int)filler.size()) == 0);
  check(copy_text(in, out) == kCopyDone);
  check(close_file(in) == 0);
  check(close_file(out) == 0);
  check(copy_host.written == host.written);
  return 0;
}
