#include "dostext/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CompareCase {
  const char* a;
  const char* b;
  int n;
  int expected;
};

TEST(TextTest, CompareNocase) {
  // clang-format off
  const CompareCase cases[] = {
      {"forum", "FORUM", 5, 0},
      {"FORUMS", "FORUM", 5, 0},   // prefix test: what follows is not looked at
      {"MAI", "MAIL", 4, -1},      // a text that ends early never equals
      {"up", "UP", 5, 0},          // whole-word test: both end together
      {"UPS", "UP", 5, 1},
      {"UP", "UPS", 5, -1},
      {"abc", "xyz", 0, 0},
      {"", "", 3, 0},
      {"a", "B", 1, -1},           // folded: a < b
      {"[", "a", 1, -1},           // '[' (0x5B) is not a letter: not folded
      {"\xC0", "\xE0", 1, -1},     // bytes above 0x7F are never folded
      {"\xE0", "a", 1, 1},         // unsigned order
      {"-ato", "-ATO", 4, 0},
  };
  // clang-format on
  for (const CompareCase& c : cases) {
    EXPECT_EQ(compare_nocase(c.a, c.b, c.n), c.expected)
        << c.a << " vs " << c.b << " n=" << c.n;
  }
}

struct PatternCase {
  const char* pattern;
  const char* text;
  int number;
  const char* expected;
};

TEST(TextTest, FillPattern) {
  // clang-format off
  const PatternCase cases[] = {
      {"A[%d] = \"%s\"\n", "x", 2, "A[2] = \"x\"\n"},
      {"A[%d] = \"%s\"\n", "", 10, "A[10] = \"\"\n"},
      {"%s", "50% \"q\" %d", 0, "50% \"q\" %d"},  // the text is not a pattern
      {"%d", "", -1, "-1"},
      {"%d", "", -2147483647 - 1, "-2147483648"},
      {"%d", "", 0, "0"},
      {"return\n", "", 0, "return\n"},
      {"100%", "", 0, "100%"},    // a lone % is an ordinary character
      {"%x%", "", 0, "%x%"},
  };
  // clang-format on
  for (const PatternCase& c : cases) {
    char out[64];
    int length = fill_pattern(out, sizeof out, c.pattern, c.text, c.number);
    EXPECT_EQ(std::string(out), c.expected) << c.pattern;
    EXPECT_EQ(length, (int)std::string(c.expected).size()) << c.pattern;
  }
}

TEST(TextTest, FillPatternThatDoesNotFitStaysTerminated) {
  char out[5];
  EXPECT_EQ(fill_pattern(out, sizeof out, "ab%s", "cdef", 0), -1);
  EXPECT_EQ(std::string(out), "abcd");
  EXPECT_EQ(fill_pattern(out, sizeof out, "abcd", "", 0), 4);
}

}  // namespace
