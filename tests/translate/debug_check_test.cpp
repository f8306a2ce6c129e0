// The buffer contracts that the sanitizer build checks (DEBUG_CHECK): a
// caller that breaks one stops there, before a byte is spoiled. Only that
// build has the checks; in the others these tests do not exist.
#include "dostext/debug_check.h"
#include "dostext/text_stream.h"
#include "translate/command_fields.h"

#include <gtest/gtest.h>

#include "memory_host.h"

#if defined(CMD2SCR_DEBUG_CHECKS)
namespace {

TEST(DebugCheckDeathTest, TakingPastTheUnreadBytesStops) {
  MemoryHost host;
  host.files["F"] = "AB\r\n";
  TextStream stream;
  ASSERT_EQ(open_for_reading(stream, host, "F"), 0);
  ASSERT_EQ(read_more(stream), kReadSome);
  take_bytes(stream, unread_count(stream));  // all of them: allowed
  EXPECT_DEATH(take_bytes(stream, 1), "");
  EXPECT_DEATH(take_bytes(stream, -1), "");
  close_file(stream);
}

TEST(DebugCheckDeathTest, RoomPastTheWritingBufferStops) {
  MemoryHost host;
  TextStream stream;
  ASSERT_EQ(open_for_writing(stream, host, "F"), 0);
  EXPECT_DEATH(reserve_bytes(stream, kStreamBufferSize + 1), "");
  char* room = reserve_bytes(stream, kStreamBufferSize);  // allowed
  ASSERT_NE(room, nullptr);
  EXPECT_DEATH(commit_bytes(stream, room + kStreamBufferSize + 1), "");
  commit_bytes(stream, room + 2);
  EXPECT_DEATH(commit_bytes(stream, room + 1), "");  // behind the held text
  close_file(stream);
}

struct BadRun {
  const char* name;
  int tag;
  int start;
  int length;
};

TEST(DebugCheckDeathTest, RunOutsideTheRecordStops) {
  static CommandFields fields;
  clear_fields(fields);
  // clang-format off
  const BadRun cases[] = {
      {"tag past the last", kFieldTagCount, 0, 1},
      {"negative tag", -1, 0, 1},
      {"empty run", 0, 0, 0},
      {"run longer than a piece", 0, 0, kMaxRunLength + 1},
      {"negative start", 0, -1, 1},
      {"past the text's end", 0, kSplitTextSize - 1, 2},
      {"past the own store's end", 0, kOwnRunStart + kOwnStoreSize - 1, 2},
  };
  // clang-format on
  for (const BadRun& c : cases)
    EXPECT_DEATH(add_field_run(fields, c.tag, c.start, c.length), "") << c.name;
  // Every byte of the text and the own store, a run each: the record's
  // last run; one more has no room.
  for (int i = 0; i < kMaxFieldRuns; ++i)
    add_field_run(fields, kDTextTag, i < kSplitTextSize ? i : kOwnRunStart, 1);
  EXPECT_DEATH(add_field_run(fields, kCTextTag, kOwnRunStart + 1, 1), "");
}

}  // namespace
#endif
