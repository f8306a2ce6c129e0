// Every variant of the scan kernels against the plain rules of dos_text.h,
// natively, whichever variant this build's stream uses: the bytes of DOS,
// the words of 32-bit Windows (and of 8 bytes), and SSE2 where the
// compiler has it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dostext/dos_text.h"
#include "dostext/scan_bytes.h"
#include "dostext/scan_words.h"
#if defined(__SSE2__)
#include "dostext/scan_sse2.h"
#endif

namespace {

// Texts in which each byte that a kernel looks for, alone or in the pairs
// that matter (CR LF, CR CR LF, a CR before the mark), stands at every
// place of a 72-byte run of letters, which is more than two of the widest
// blocks, with 0, 1 or 40 letters behind it so that it also ends the
// range; and texts of mixed bytes of every length up to 100.
std::vector<std::string> edge_texts() {
  const std::string patterns[] = {"\r",     "\n",
                                  "\r\n",   std::string(1, '\x1A'),
                                  "#",      std::string(1, '\0'),
                                  "\r\r\n", "\n\r",
                                  "#\n",    "\r#",
                                  "\r\x1A", "\n\n"};
  std::vector<std::string> texts;
  for (const std::string& pattern : patterns) {
    for (size_t place = 0; place <= 72; ++place) {
      for (size_t behind : {0, 1, 40})
        texts.push_back(std::string(place, 'a') + pattern +
                        std::string(behind, 'b'));
    }
  }
  const char mixed[] = {'a', 'b', '\r', '\n', '\x1A', '\0', '#', '\x80'};
  unsigned state = 2024;
  for (int length = 0; length <= 100; ++length) {
    for (int variant = 0; variant < 6; ++variant) {
      std::string text;
      for (int i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        unsigned pick = (state >> 16) % 20;
        text += pick < 8 ? mixed[pick] : (char)('c' + pick);
      }
      texts.push_back(text);
    }
  }
  return texts;
}

// One text placed for a kernel: at each alignment from 0 to 15 bytes, after
// CR bytes that a kernel must not take for the byte before the range, and
// followed by bytes that would change every result were they read as part
// of the range. (Run under AddressSanitizer, reads past them show too.)
struct Placed {
  std::vector<char> memory;
  size_t start;
  size_t length;
  const char* from() const { return memory.data() + start; }
  const char* end() const { return from() + length; }
};

Placed place(const std::string& text, size_t alignment) {
  const std::string before(alignment + 1, '\r');
  // A plain byte first, so that a result past the range's end shows; at
  // least 16 bytes, which count_plain_text may read.
  const std::string after = std::string("z\n\r\x1A#", 5) +
                            std::string(1, '\0') +
                            std::string("\r\n\n#\r\n\x1A\n\r\x1A", 10);
  std::string all = before + text + after;
  return Placed{std::vector<char>(all.begin(), all.end()), before.size(),
                text.size()};
}

// The plain rules, a byte at a time, as the tests' reference.
size_t model_plain_length(const char* from, size_t length) {
  size_t i = 0;
  while (i < length && !needs_care_in_reading(from[i]))
    ++i;
  return i;
}

size_t model_copy_stop(const char* from, size_t length, bool cr_before) {
  for (size_t i = 0; i < length; ++i) {
    if (stops_text_copy(from[i], i > 0 ? from[i - 1] == '\r' : cr_before))
      return i;
  }
  return length;
}

size_t model_line_end(const char* from, size_t length) {
  size_t i = 0;
  while (i < length && !ends_line_text(from[i]))
    ++i;
  return i;
}

// Checks skip_plain_lines' contract from `line`: the result is the start of
// a line at or after it, and every line before that is whole and holds no
// "#", zero byte or line feed without a CR before it; from the result to
// `look` there is none of them, nor a CR.
void expect_only_kept_lines_skipped(const char* line, const char* end,
                                    const char* result, const char* look) {
  ASSERT_GE(result, line);
  ASSERT_LE(result, end);
  ASSERT_GE(look, result);
  ASSERT_LE(look, end);
  for (const char* at = result; at < look; ++at) {
    EXPECT_TRUE(*at != '#' && *at != '\0' && *at != '\n' && *at != '\r')
        << "byte " << (int)*at << " before the look, " << (look - at)
        << " bytes before it";
  }
  if (result == line)
    return;
  if (result[-1] == '\r') {
    // A lone CR ends the last skipped line: the byte behind it is known.
    ASSERT_LT(result, end);
    EXPECT_NE(*result, '\n');
  } else {
    EXPECT_EQ(result[-1], '\n') << "the skip ends inside a line";
  }
  for (const char* at = line; at < result; ++at) {
    EXPECT_NE(*at, '#');
    EXPECT_NE(*at, '\0');
    if (*at == '\n')
      EXPECT_TRUE(at > line && at[-1] == '\r') << "a lone line feed skipped";
  }
}

template <typename Scan>
class ScanKernelTest : public ::testing::Test {
 protected:
  // Runs `check` on every edge text at every alignment.
  template <typename Check>
  void for_each_placed(Check check) {
    for (const std::string& text : edge_texts()) {
      for (size_t alignment = 0; alignment < 16; ++alignment) {
        check(place(text, alignment));
        if (::testing::Test::HasFailure()) {
          ADD_FAILURE() << "text " << ::testing::PrintToString(text)
                        << " at alignment " << alignment;
          return;
        }
      }
    }
  }
};

typedef ::testing::Types<ByteScan, WordScan<unsigned int>,
                         WordScan<unsigned long long>
#if defined(__SSE2__)
                         ,
                         Sse2Scan
#endif
                         >
    Variants;

// Names the variants in the test names: ScanKernelTest/Words4 and so on.
struct VariantNames {
  template <typename Scan>
  static std::string GetName(int index) {
    const char* names[] = {"Bytes", "Words4", "Words8", "Sse2"};
    return names[index];
  }
};
TYPED_TEST_SUITE(ScanKernelTest, Variants, VariantNames);

TYPED_TEST(ScanKernelTest, CopyAndCountPlainTextStopWhereReadingNeedsCare) {
  this->for_each_placed([](const Placed& in) {
    // The piece buffer: guard bytes behind the count must stay.
    std::vector<char> to(in.length + 8, '?');
    int count = (int)in.length;
    int plain = TypeParam::copy_plain_text(to.data(), in.from(), count);
    size_t expected = model_plain_length(in.from(), in.length);
    ASSERT_EQ((size_t)plain, expected);
    EXPECT_EQ(std::string(to.data(), (size_t)plain),
              std::string(in.from(), (size_t)plain));
    EXPECT_EQ(std::string(to.data() + count, 8), std::string(8, '?'))
        << "stored past the count";
    EXPECT_EQ((size_t)TypeParam::count_plain_text(in.from(), count), expected)
        << "count_plain_text";
    EXPECT_LE(TypeParam::kPlainTextReadAhead, 16);
  });
}

TYPED_TEST(ScanKernelTest, ExpandLineFeedsWritesEachAsCrLf) {
  this->for_each_placed([](const Placed& in) {
    std::vector<char> expected(2 * in.length + 8, '?');
    char* expected_end =
        put_crlf_line_ends(expected.data(), in.from(), (int)in.length);
    std::vector<char> to(2 * in.length + 8, '?');
    char* end =
        TypeParam::expand_line_feeds(to.data(), in.from(), (int)in.length);
    ASSERT_EQ(end - to.data(), expected_end - expected.data());
    EXPECT_EQ(to, expected) << "other bytes than the copy's changed";
  });
}

TYPED_TEST(ScanKernelTest, CopyToCopyStopCopiesUpToLoneLineFeedsAndTheMark) {
  this->for_each_placed([](const Placed& in) {
    for (bool cr_before : {false, true}) {
      // Room for the range, then guard bytes that must stay.
      std::vector<char> to(in.length + 8, '?');
      const char* stop = TypeParam::copy_to_copy_stop(to.data(), in.from(),
                                                      in.end(), cr_before);
      size_t copied = (size_t)(stop - in.from());
      ASSERT_EQ(copied, model_copy_stop(in.from(), in.length, cr_before))
          << "CR before: " << cr_before;
      EXPECT_EQ(std::string(to.data(), copied), std::string(in.from(), copied));
      EXPECT_EQ(std::string(to.data() + in.length, 8), std::string(8, '?'))
          << "stored past the range";
    }
  });
}

TYPED_TEST(ScanKernelTest, FindByteAndLineEnd) {
  this->for_each_placed([](const Placed& in) {
    for (char byte : {'\0', '#', kEndOfFileMark, '\n'}) {
      std::string text(in.from(), in.length);
      size_t found = text.find(byte);
      size_t expected = found == std::string::npos ? in.length : found;
      ASSERT_EQ(
          (size_t)(TypeParam::find_byte(in.from(), in.end(), byte) - in.from()),
          expected)
          << "byte " << (int)byte;
      ASSERT_EQ((size_t)(TypeParam::find_byte_near(in.from(), in.end(), byte) -
                         in.from()),
                expected)
          << "near, byte " << (int)byte;
    }
    ASSERT_EQ(
        (size_t)(TypeParam::find_line_end(in.from(), in.end()) - in.from()),
        model_line_end(in.from(), in.length));
  });
}

TYPED_TEST(ScanKernelTest, SkipPlainLinesPassesOnlyLinesKeptAsTheyAre) {
  this->for_each_placed([](const Placed& in) {
    // From the range's start and from every line start in it.
    for (size_t i = 0; i < in.length; ++i) {
      const char* at = in.from() + i;
      bool line_start =
          i == 0 || at[-1] == '\n' || (at[-1] == '\r' && *at != '\n');
      if (!line_start)
        continue;
      const char* look = nullptr;
      const char* result = TypeParam::skip_plain_lines(at, in.end(), &look);
      expect_only_kept_lines_skipped(at, in.end(), result, look);
    }
  });
}

// The long runs of plain lines that the wide variants pass many at a time:
// lines of every length up to 40 with CR LF ends, then a marked one.
TYPED_TEST(ScanKernelTest, SkipPlainLinesOverLongRuns) {
  for (size_t line_length = 0; line_length < 40; ++line_length) {
    std::string text;
    while (text.size() < 300)
      text += std::string(line_length, 'x') + "\r\n";
    text += "a#b\r\nrest\r\n";
    for (size_t alignment = 0; alignment < 16; ++alignment) {
      Placed in = place(text, alignment);
      const char* look = nullptr;
      const char* result =
          TypeParam::skip_plain_lines(in.from(), in.end(), &look);
      expect_only_kept_lines_skipped(in.from(), in.end(), result, look);
      // The plain variants look from the line they give; the wide ones at
      // its mark, but in the last bytes they pass by the byte.
      EXPECT_TRUE(look == result || std::string(look, 3) == "#b\r")
          << std::string(look, 3);
    }
  }
}

}  // namespace
