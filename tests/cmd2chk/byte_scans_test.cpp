// The checker's byte scans: the fast variants against the plain loops,
// natively, on random bytes (rare bytes made common), from every start.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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
    // Readable bytes behind the end, where the scans must not stop.
    int readable = length + (int)(random() % 33);
    // A vector of just that size: the sanitizers' build sees a read past it.
    std::string bytes = text + random_bytes(random, readable - length);
    std::vector<char> memory(bytes.begin(), bytes.end());
    for (int from = 0; from <= length; from += 1 + (int)(random() % 5)) {
      SCOPED_TRACE(::testing::PrintToString(text) + " from " +
                   std::to_string(from) + " readable " +
                   std::to_string(readable));
      ASSERT_EQ(step_byte(memory.data(), from, length, readable),
                plain_step_byte(memory.data(), from, length, readable));
    }
  }
}

TEST(ByteScansTest, TheScriptLineLengthIsThePlainLoopsAnswer) {
  std::mt19937 random(31);
  for (int round = 0; round < 20000; ++round) {
    std::string text = random_bytes(random, (int)(random() % 80));
    SCOPED_TRACE(::testing::PrintToString(text));
    // Up to the first zero byte, as the script ends there.
#if defined(CMD2CHK_FAST_SCANS)
    ASSERT_EQ(fast_script_line_length(text.c_str()),
              plain_script_line_length(text.c_str()));
#endif
  }
  EXPECT_EQ(plain_script_line_length("gosub A\r\nB"), 7);
  EXPECT_EQ(plain_script_line_length("A\rB\r\r\nC"), 4);
  EXPECT_EQ(plain_script_line_length("AB\r"), 3);
}

TEST(ByteScansTest, TheByteFoundAndTheScriptsComparedAreThePlainLoopsAnswers) {
  std::mt19937 random(32);
  for (int round = 0; round < 20000; ++round) {
    std::string text = random_bytes(random, (int)(random() % 80));
    int end = text.empty() ? 0 : (int)(random() % (text.size() + 1));
    SCOPED_TRACE(::testing::PrintToString(text) + " end " +
                 std::to_string(end));
#if defined(CMD2CHK_FAST_SCANS)
    for (char byte : {'\0', '\r', '#'})
      ASSERT_EQ(fast_byte_at(text.data(), byte, end),
                plain_byte_at(text.data(), byte, end));
#endif
    // The same script, one that differs in one byte, one cut short.
    std::string same = text;
    std::string other = text;
    if (end < (int)other.size())
      other[end] = (char)(other[end] + 1 + random() % 255);
    std::string shorter = text.substr(0, end);
    for (const std::string* b : {&same, &other, &shorter})
      ASSERT_EQ(scripts_equal(text.c_str(), b->c_str()),
                plain_scripts_equal(text.c_str(), b->c_str()));
  }
}

}  // namespace
