#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cmd2chk/marked_lines.h"
#include "dostext/text_copy.h"
#include "memory_host.h"

namespace {

// What "-ATO"'s own copy (copy_unmarked_lines) makes of `file`.
std::string filtered(const std::string& file) {
  MemoryHost host;
  host.read_chunk = 97;  // lines across the reads, too
  host.files["CMD"] = file;
  TextStream from, to, ahead;
  init_stream(from);
  init_stream(to);
  init_stream(ahead);
  EXPECT_EQ(open_for_reading(from, host, "CMD"), 0);
  EXPECT_EQ(open_for_writing(to, host, "OUT"), 0);
  EXPECT_EQ(copy_unmarked_lines(from, to, ahead, "CMD"), kCopyDone);
  close_file(from);
  close_file(to);
  return host.files["OUT"];
}

// The file as the verdicts leave it: the kept lines with their line ends,
// a lone line feed as CR LF, and what follows a 0x1A when it is more than
// 0x1A bytes.
std::string kept_by_verdicts(const std::string& file) {
  std::vector<LineVerdict> verdicts(file.size() + 1);
  int tail = -1;
  int count = judge_marked_lines(file.data(), (int)file.size(), verdicts.data(),
                                 (int)verdicts.size(), &tail);
  EXPECT_LE(count, (int)verdicts.size());
  std::string kept;
  int next = 0;
  for (int i = 0; i < count; ++i) {
    const LineVerdict& line = verdicts[i];
    EXPECT_EQ(line.start, next) << "the lines follow one another";
    next = line.start + line.length;
    if (line.marked)
      continue;
    std::string ending = file.substr(line.start + line.text_length,
                                     line.length - line.text_length);
    kept += file.substr(line.start, line.text_length);
    kept += ending == "\n" ? "\r\n" : ending;
  }
  EXPECT_EQ(next, tail) << "the lines end where the text does";
  std::string rest = file.substr(tail);
  if (rest.find_first_not_of('\x1A') != std::string::npos)
    kept += rest;
  return kept;
}

// Each verdict is "-ATO"'s own: the lines that the verdicts keep are what
// the copy writes, on every kind of line end, the piece cut, zero bytes
// and Ctrl-Z.
TEST(MarkedLines, KeepWhatTheCopyKeeps) {
  const std::string piece(127, 'x');
  // clang-format off
  const std::string cases[] = {
      "", "A\r\n", "#A\r\nB\r\n", "A#\r\nB #\r\n", "A\nB#C\nD",
      "A\rB#C\rD#\r\n", "A#\r", "#\r\n#x",
      std::string("a\0#b\r\nc#d", 9), piece + "#y\r\n", piece.substr(1) + "#y\r\n",
      piece + std::string("\0#y\r\nz", 6), "A\r\n\x1A#B\r\n", "A#B\r\n\x1A\x1A", "\x1A",
      "A\r\x1A", "#A\r\n\x1Arest", "\r\r\n\n\r",
  };
  // clang-format on
  for (const std::string& file : cases)
    EXPECT_EQ(kept_by_verdicts(file), filtered(file))
        << testing::PrintToString(file);
}

TEST(MarkedLines, KeepWhatTheCopyKeepsOnRandomFiles) {
  std::mt19937 random(33);
  const char* parts[] = {"A",     "#",    " ",    "\r",
                         "\n",    "\r\n", "\x1A", "(a zero byte)",
                         "FORUM", "x#y"};
  for (int round = 0; round < 2000; ++round) {
    std::string file;
    int count = (int)(random() % 40);
    for (int i = 0; i < count; ++i) {
      int pick = (int)(random() % 11);
      if (pick == 10)
        file += std::string(60 + random() % 140, 'w');
      else if (pick == 7)
        file += '\0';
      else
        file += parts[pick];
    }
    ASSERT_EQ(kept_by_verdicts(file), filtered(file))
        << testing::PrintToString(file);
  }
}

// A table too small for the file still gives the count of its lines.
TEST(MarkedLines, CountsLinesBeyondTheTable) {
  LineVerdict verdicts[1];
  int tail = -1;
  EXPECT_EQ(judge_marked_lines("A\r\n#B\r\nC", 8, verdicts, 1, &tail), 3);
  EXPECT_EQ(verdicts[0].length, 3);
  EXPECT_EQ(tail, 8);
}

// The "#" a marked line is marked by: its first one that the piece cut
// keeps; none for a line that is kept.
TEST(MarkedLines, TellWhichHashMarksALine) {
  const std::string piece(127, 'x');
  struct Case {
    std::string file;
    std::vector<int> marks;
  } cases[] = {
      {"A#B#C\r\nA#\r\n##", {1, -1, 11}},
      {std::string("a\0#b\r\nc#d", 9), {-1, 7}},
      {piece + "#y\r\n", {127}},
      {std::string("#\0#y\r\n", 6), {-1}},
      {"  #FORUM\rB", {2, -1}},
  };
  for (const Case& test : cases) {
    std::vector<LineVerdict> verdicts(test.file.size() + 1);
    int tail = -1;
    int count =
        judge_marked_lines(test.file.data(), (int)test.file.size(),
                           verdicts.data(), (int)verdicts.size(), &tail);
    std::vector<int> marks;
    for (int i = 0; i < count; ++i) {
      marks.push_back(verdicts[i].mark_at);
      EXPECT_EQ(verdicts[i].mark_at >= 0, verdicts[i].marked == 1);
    }
    EXPECT_EQ(marks, test.marks) << testing::PrintToString(test.file);
  }
}

}  // namespace
