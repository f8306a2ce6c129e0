// The checker's byte scans: the fast variants against the plain loops,
// natively, on random bytes (rare bytes made common), from every start.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cmd2chk/byte_scans.h"

namespace {

// `length` bytes, most of them quiet letters and blanks, the rest any byte
// or one of those the scans stop at.
std::string random_bytes(std::mt19937& random, int length) {
  static const char kRare[] = {'#',        '\r',       '\n',       0,  '\t',
                               (char)0x80, (char)0xFF, (char)0x7F, ' '};
  std::string text;
  for (int i = 0; i < length; ++i) {
    unsigned pick = random() % 64;
    text += pick < 4   ? (char)random()
            : pick < 8 ? kRare[random() % sizeof kRare]
                       : (char)('a' + pick % 26);
  }
  return text;
}

TEST(ByteScansTest, TheStepByteIsThePlainLoopsAnswer) {
  std::mt19937 random(30);
  for (int round = 0; round < 20000; ++round) {
    int length = (int)(random() % 80);
    std::string text = random_bytes(random, length);
    // Bytes behind the end that the scans must not stop at.
    std::string memory = text + std::string(32, '#');
    for (int from = 0; from <= length; from += 1 + (int)(random() % 5)) {
      SCOPED_TRACE(::testing::PrintToString(text) + " from " +
                   std::to_string(from));
      ASSERT_EQ(step_byte(memory.data(), from, length),
                plain_step_byte(memory.data(), from, length));
    }
  }
}

TEST(ByteScansTest, TheScriptLineLengthIsThePlainLoopsAnswer) {
  std::mt19937 random(31);
  for (int round = 0; round < 20000; ++round) {
    std::string text = random_bytes(random, (int)(random() % 80));
    SCOPED_TRACE(::testing::PrintToString(text));
    // Up to the first zero byte, as the script ends there.
    ASSERT_EQ(script_line_length(text.c_str()),
              plain_script_line_length(text.c_str()));
  }
  EXPECT_EQ(script_line_length("gosub A\r\nB"), 7);
  EXPECT_EQ(script_line_length("A\rB\r\r\nC"), 4);
  EXPECT_EQ(script_line_length("AB\r"), 3);
}

}  // namespace
