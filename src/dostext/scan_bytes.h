// The plain scan kernels (scan_kernels.h): the rules of dos_text.h a byte
// at a time. The DOS build uses them, where the program's size counts more
// than its speed; on the other targets the faster variants are tested
// against the same rules. The smallest code; nothing here is a fast path.
#ifndef CMD2SCR_DOSTEXT_SCAN_BYTES_H_
#define CMD2SCR_DOSTEXT_SCAN_BYTES_H_

#include "dostext/dos_text.h"

struct ByteScan {
  static constexpr int kPlainTextReadAhead = 0;

  static int copy_plain_text(char* to, const char* from, int count) {
    int i = 0;
    for (; i < count && !needs_care_in_reading(from[i]); ++i)
      to[i] = from[i];
    return i;
  }

  static int count_plain_text(const char* from, int count) {
    int i = 0;
    while (i < count && !needs_care_in_reading(from[i]))
      ++i;
    return i;
  }

  static char* expand_line_feeds(char* to, const char* from, int length) {
    return put_crlf_line_ends(to, from, length);
  }

  static const char* copy_to_copy_stop(char* to, const char* from,
                                       const char* end, bool cr_before) {
    for (; from < end; ++from) {
      if (stops_text_copy(*from, cr_before))
        return from;
      cr_before = *from == '\r';
      *to++ = *from;
    }
    return end;
  }

  static const char* find_byte(const char* from, const char* end, char byte) {
    while (from < end && *from != byte)
      ++from;
    return from;
  }

  static const char* find_byte_near(const char* from, const char* end,
                                    char byte) {
    return find_byte(from, end, byte);
  }

  static const char* find_line_end(const char* from, const char* end) {
    while (from < end && !ends_line_text(*from))
      ++from;
    return from;
  }

  // Without a wide test of many lines at once, the filter's line loop
  // looks at every line.
  static const char* skip_plain_lines(const char* line, const char*,
                                      const char** look) {
    *look = line;
    return line;
  }
};

#endif  // CMD2SCR_DOSTEXT_SCAN_BYTES_H_
