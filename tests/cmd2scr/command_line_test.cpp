#include "cmd2scr/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ArgumentsCase {
  std::vector<std::string> arguments;
  bool strip_marked;
  std::vector<std::string> slots;  // slots 1 to 4
};

TEST(CommandLineTest, FillsSlotsAndSwitch) {
  // clang-format off
  const ArgumentsCase cases[] = {
      {{}, false, {"", "", "", ""}},
      {{"CMD", "TMP", "HDR", "OUT"}, false, {"CMD", "TMP", "HDR", "OUT"}},
      {{"-ato"}, true, {"", "", "", ""}},
      {{"-Ato"}, true, {"", "", "", ""}},
      {{"-ATOXYZ"}, true, {"", "", "", ""}},
      {{"-AT", "/ATO"}, false, {"-AT", "/ATO", "", ""}},
      {{"CMD.TXT", "-ATO", "TMP.TXT", "-ato"}, true, {"CMD.TXT", "TMP.TXT", "", ""}},
      {{"a", "b", "c", "d", "e"}, false, {"a", "b", "c", "e"}},
      {{"a", "b", "c", "d", "e", "f"}, false, {"a", "b", "c", "f"}},
      // An empty argument fills no slot; as a later fourth argument it
      // replaces slot 4 like any other.
      {{"", "a", "", "b"}, false, {"a", "b", "", ""}},
      {{"a", "b", "c", "d", ""}, false, {"a", "b", "c", ""}},
      {{"C:\\MY FILES\\X.TXT", "*.?"}, false, {"C:\\MY FILES\\X.TXT", "*.?", "", ""}},
  };
  // clang-format on
  for (const ArgumentsCase& c : cases) {
    std::vector<const char*> argv = {"cmd2scr"};
    for (const std::string& argument : c.arguments)
      argv.push_back(argument.c_str());
    CommandLine line;
    init_command_line(line);
    const char* refused = nullptr;
    EXPECT_EQ(read_arguments((int)argv.size(), argv.data(), line, &refused), 0);
    EXPECT_EQ(line.strip_marked, c.strip_marked);
    for (int slot = 0; slot < kSlotCount; ++slot)
      EXPECT_EQ(line.slots[slot], c.slots[slot]) << "slot " << slot + 1;
  }
}

TEST(CommandLineTest, RefusesTheFirstNameBeyondTheHostLimit) {
  const std::string longest(kMaxNameLength, 'n');
  const std::string too_long(kMaxNameLength + 1, 'x');
  const std::string long_switch = "-ATO" + too_long;
  const std::string later(kMaxNameLength + 2, 'y');
  const char* argv[] = {
      "cmd2scr", longest.c_str(),  long_switch.c_str(), "b", "c",
      "d",       too_long.c_str(), later.c_str()};
  CommandLine line;
  init_command_line(line);
  const char* refused = nullptr;
  EXPECT_EQ(read_arguments(8, argv, line, &refused), 1);
  EXPECT_EQ(refused, argv[6]);  // in slot 4's place, after a long switch
  EXPECT_EQ(line.slots[kCommandSlot], longest);
  EXPECT_EQ(line.slots[kScriptSlot], std::string("d"));
  EXPECT_TRUE(line.strip_marked);
}

}  // namespace
