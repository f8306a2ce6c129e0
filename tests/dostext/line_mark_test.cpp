#include "dostext/line_mark.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "mark_model.h"
#include "memory_host.h"
#include "test_bytes.h"
#include "dostext/text_stream.h"

namespace {

// The verdict on each line of `text` from its pieces as read_piece gives
// them, each line's pieces fed in order to one scan.
std::vector<bool> marks_from_pieces(const std::string& text) {
  MemoryHost host;
  host.files["F"] = text;
  TextStream stream;
  EXPECT_EQ(open_for_reading(stream, host, "F"), 0);
  std::vector<bool> marks;
  PieceBuffer piece;
  LineMarkScan scan;
  start_mark_scan(scan);
  bool in_line = false;
  while (read_piece(stream, piece) == kReadSome) {
    scan_piece_for_mark(scan, piece.text, piece.length);
    in_line = piece.text[piece.length - 1] != '\n';
    if (!in_line) {
      marks.push_back(line_is_marked(scan));
      start_mark_scan(scan);
    }
  }
  if (in_line)
    marks.push_back(line_is_marked(scan));
  close_file(stream);
  return marks;
}

// The model's verdict on each line of `text` (no 0x1A in it).
std::vector<bool> model_marks(const std::string& text) {
  std::vector<bool> marks;
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    size_t end = lf == std::string::npos ? text.size() : lf;
    std::string line = text.substr(start, end - start);
    if (lf != std::string::npos && !line.empty() && line.back() == '\r')
      line.pop_back();
    marks.push_back(model_line_is_marked(line));
    start = end + 1;
  }
  return marks;
}

TEST(LineMarkTest, PiecesOfALineGiveTheWholeLineVerdict) {
  const std::string x(300, 'x');
  // clang-format off
  const std::string texts[] = {
      "#\r\na#\r\n#a\r\nMAIL (A B) #\r\nFORUM X # note\n\r\n##",
      x.substr(0, 126) + "#\r\n" + x.substr(0, 126) + "#" + "y\r\n",
      x.substr(0, 127) + "#\r\n" + x + "#" + x + "\r\n" + x + "#",
      bytes("ab\0#cd\r\n") + x.substr(0, 125) + bytes("#\0") + x + "\r\n",
      bytes("ab\0#") + x.substr(0, 123) + "cd\r\n" + "a\rb#\r\n#\r",
  };
  // clang-format on
  for (const std::string& text : texts)
    EXPECT_EQ(marks_from_pieces(text), model_marks(text)) << text;
}

TEST(LineMarkTest, RandomLines) {
  std::mt19937 random(7);
  const char alphabet[] = {'a', '#', '\r', '\n', '\0', 'b'};
  for (int round = 0; round < 300; ++round) {
    std::string text;
    size_t size = random() % 900;
    while (text.size() < size) {
      char byte = alphabet[random() % sizeof alphabet];
      text.append(byte == '\n' ? 1 : 1 + random() % 150, byte);
    }
    ASSERT_EQ(marks_from_pieces(text), model_marks(text)) << round;
  }
}

}  // namespace
