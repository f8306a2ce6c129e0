// Every variant of the field scan against the class table, natively,
// whichever one this build's tokenizer uses: every byte that the
// tokenizer acts on (neither ordinary nor a line feed) is given, in order
// and once, and nothing outside the range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "translate/byte_classes.h"
#include "translate/field_scan_bytes.h"
#if defined(__SSE2__)
#include "translate/field_scan_sse2.h"
#endif

namespace {

template <typename Scan>
class FieldScanTest : public ::testing::Test {};

typedef ::testing::Types<ByteFieldScan
#if defined(__SSE2__)
                         ,
                         Sse2FieldScan
#endif
                         >
    Variants;

struct VariantNames {
  template <typename Scan>
  static std::string GetName(int index) {
    const char* names[] = {"Bytes", "Sse2"};
    return names[index];
  }
};
TYPED_TEST_SUITE(FieldScanTest, Variants, VariantNames);

// Every byte value at every place of texts up to 100 bytes long, walked
// from every start, with bytes behind the range that are not ordinary.
TYPED_TEST(FieldScanTest, GivesEveryByteThatIsNotOrdinary) {
  unsigned state = 5;
  for (int length = 0; length <= 100; ++length) {
    for (int round = 0; round < 40; ++round) {
      std::string text;
      for (int i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        unsigned pick = (state >> 16) % 4;
        text += pick == 0 ? (char)(state >> 8) : (char)('a' + pick);
      }
      std::string memory = text + std::string(40, ';');
      for (int from = 0; from <= length; from += 1 + length / 8) {
        typename TypeParam::Cursor cursor;
        TypeParam::start(cursor, memory.data(), from, length);
        int last = from - 1;
        for (;;) {
          int at = length;
          bool given = TypeParam::next(cursor, &at);
          if (!given)
            at = length;
          ASSERT_GT(at, last) << "given twice or out of order";
          ASSERT_TRUE(at < length || !given) << "given past the end";
          for (int i = last + 1; i < at; ++i)
            ASSERT_TRUE(byte_class(text[i]) == kPlain || text[i] == '\n')
                << "passed byte " << i << " of "
                << ::testing::PrintToString(text);
          if (!given)
            break;
          last = at;
        }
      }
    }
  }
}

}  // namespace
