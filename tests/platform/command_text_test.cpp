#include "platform/command_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> split(const std::string& text) {
  char storage[512];
  const char* arguments[64];
  int count =
      split_command_text(text.c_str(), storage, sizeof storage, arguments, 64);
  EXPECT_GE(count, 0) << text;
  return std::vector<std::string>(arguments,
                                  arguments + (count < 0 ? 0 : count));
}

struct SplitCase {
  const char* text;
  std::vector<std::string> arguments;
};

TEST(CommandTextTest, SplitsByTheCommandTextRules) {
  // clang-format off
  const SplitCase cases[] = {
      {"", {}},
      {"  \t ", {}},
      {" CMD.TXT   TMP.TXT\t-ATO ", {"CMD.TXT", "TMP.TXT", "-ATO"}},
      {"CMD.TXT \"C:\\MY FILES\\HDR.TXT\"", {"CMD.TXT", "C:\\MY FILES\\HDR.TXT"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\\\"", {"\""}},
      {"a\\\\\"b c\"", {"a\\b c"}},        // 2 backslashes: one, quote switches
      {"a\\\\\\\"b", {"a\\\"b"}},          // 3 backslashes: one, quote copied
      {"C:\\DIR\\FILE.TXT C:\\DIR\\", {"C:\\DIR\\FILE.TXT", "C:\\DIR\\"}},
      {"\"a\"\"b\"", {"ab"}},              // "" inside a stretch adds nothing
      {"x \"\" y", {"x", "", "y"}},        // an empty quoted stretch alone
      {"\"open stretch", {"open stretch"}},
      {"a b\rc d", {"a", "b"}},            // the text ends at a CR
      {"*.TXT ?.BAT", {"*.TXT", "?.BAT"}},
      {"\"a\tb\"", {"a\tb"}},
      {"\xE9t\xE9", {"\xE9t\xE9"}},
  };
  // clang-format on
  for (const SplitCase& c : cases)
    EXPECT_EQ(split(c.text), c.arguments) << c.text;
}

TEST(CommandTextTest, RefusesWhatDoesNotFit) {
  char storage[4];
  const char* arguments[2];
  EXPECT_EQ(split_command_text("abcd", storage, sizeof storage, arguments, 2),
            -1);
  EXPECT_EQ(split_command_text("abc", storage, sizeof storage, arguments, 2),
            1);
  EXPECT_EQ(split_command_text("a b c", storage, sizeof storage, arguments, 2),
            -1);
}

TEST(CommandTextTest, SkipsTheProgramNameAsWindowsReadsIt) {
  const struct {
    const char* text;
    const char* tail;
  } cases[] = {
      {"CMD2SCR a b", " a b"},
      {"\"C:\\MY TOOLS\\CMD2SCR.EXE\" a", " a"},
      {"\"C:\\TOOLS\\\"CMD2SCR a", " a"},  // a backslash escapes nothing
      {"CMD2SCR\ta", "\ta"},
      {"CMD2SCR", ""},
      {"CMD2SCR\r a", "\r a"},  // the text ends at a CR
  };
  for (const auto& c : cases)
    EXPECT_STREQ(skip_program_name(c.text), c.tail) << c.text;
}

}  // namespace
