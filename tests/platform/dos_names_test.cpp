#include "platform/dos_names.h"

#include <gtest/gtest.h>

namespace {

const LeadByteTable kSingleByte = {{0, 0}};
// Shift-JIS, as Japanese DOS gives it.
const LeadByteTable kShiftJis = {{0x81, 0x9F, 0xE0, 0xFC, 0, 0}};

struct NamePair {
  const char* a;
  const char* b;
  bool same_single_byte;  // with no lead-byte table
  bool same_shift_jis;
};

void PrintTo(const NamePair& pair, std::ostream* out) {
  *out << pair.a << " / " << pair.b;
}

// "\x83\x41" and "\x83\x61" are two different katakana; "\x83" alone is
// a lead byte at the end of a name.
// clang-format off
const NamePair kPairs[] = {
    {"FORMS.TXT", "forms.txt", true, true},
    {"FORMS.TXT", "FORMS.TX", false, false},
    {"FORMS.TXT", "FORMS.TXT2", false, false},
    {"", "", true, true},
    {"A[", "a{", false, false},  // only a to z fold, not the bytes beside
    {"\x83\x41.TXT", "\x83\x61.TXT", true, false},
    {"\x83\x41.TXT", "\x83\x41.txt", true, true},  // after the pair: folded
    {"\x83\x41\x83\x61", "\x83\x41\x83\x61", true, true},
    {"\xE0\x61", "\xE0\x41", true, false},  // the second range
    {"\xFD\x61", "\xFD\x41", true, true},   // beyond it: no lead byte
    {"\x80\x61", "\x80\x41", true, true},   // below the first range
    {"a\x83", "A\x83", true, true},         // a lead byte at the very end
    {"\x83\x5C\x61", "\x83\x5C\x41", true, true},  // a backslash as 2nd byte
};
// clang-format on

class DosNamesTest : public ::testing::TestWithParam<NamePair> {};

TEST_P(DosNamesTest, FoldsOnlyBytesThatAreNoSecondByte) {
  const NamePair& pair = GetParam();
  EXPECT_EQ(dos_names_equal(pair.a, pair.b, kSingleByte),
            pair.same_single_byte);
  EXPECT_EQ(dos_names_equal(pair.a, pair.b, kShiftJis), pair.same_shift_jis);
  // The comparison is symmetric.
  EXPECT_EQ(dos_names_equal(pair.b, pair.a, kShiftJis), pair.same_shift_jis);
}

INSTANTIATE_TEST_SUITE_P(Pairs, DosNamesTest, ::testing::ValuesIn(kPairs));

TEST(DosNamesTest, ReadsNoRangeBeyondAFullTable) {
  LeadByteTable full;
  for (int i = 0; i < kMaxLeadByteRanges; ++i) {
    full.ranges[2 * i] = (unsigned char)(0xA0 + 2 * i);
    full.ranges[2 * i + 1] = (unsigned char)(0xA0 + 2 * i);
  }
  full.ranges[2 * kMaxLeadByteRanges] = 0;
  full.ranges[2 * kMaxLeadByteRanges + 1] = 0;
  EXPECT_TRUE(is_lead_byte(full, 0xAE));
  EXPECT_FALSE(is_lead_byte(full, 0xAF));
  EXPECT_FALSE(is_lead_byte(kSingleByte, 0x83));
}

}  // namespace
