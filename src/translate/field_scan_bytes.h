// The plain field scan (field_scan.h): the class table a byte at a time.
// The DOS build, the 32-bit Windows build and hosts without SSE2 use it;
// nothing here is a fast path.
#ifndef CMD2SCR_TRANSLATE_FIELD_SCAN_BYTES_H_
#define CMD2SCR_TRANSLATE_FIELD_SCAN_BYTES_H_

#include "translate/byte_classes.h"

struct ByteFieldScan {
  static constexpr int kReadSlack = 0;

  struct Cursor {
    const char* text;
    int at;  // the next byte to look at
    int end;
  };

  static void start(Cursor& cursor, const char* text, int from, int end) {
    cursor.text = text;
    cursor.at = from;
    cursor.end = end;
  }

  // Gives exactly the bytes that the tokenizer acts on.
  static bool next(Cursor& cursor, int* at) {
    int next_at = cursor.at;
    while (next_at < cursor.end &&
           (byte_class(cursor.text[next_at]) == kPlain ||
            cursor.text[next_at] == '\n'))
      ++next_at;
    cursor.at = next_at + 1;
    *at = next_at;
    return next_at < cursor.end;
  }
};

#endif  // CMD2SCR_TRANSLATE_FIELD_SCAN_BYTES_H_
