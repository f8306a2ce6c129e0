// The plain field scan (field_scan.h): the class table a byte at a time.
// The DOS build, the 32-bit Windows build and hosts without SSE2 use it;
// nothing here is a fast path.
#ifndef CMD2SCR_TRANSLATE_FIELD_SCAN_BYTES_H_
#define CMD2SCR_TRANSLATE_FIELD_SCAN_BYTES_H_

#include "translate/byte_classes.h"

struct ByteFieldScan {
  static const int kReadSlack = 0;

  struct Cursor {
    const char* text;
    int at;   // the next byte to look at
    int end;
  };

  static void start(Cursor& cursor, const char* text, int from, int end) {
    cursor.text = text;
    cursor.at = from;
    cursor.end = end;
  }

  // Gives exactly the bytes that are not ordinary.
  static int next(Cursor& cursor) {
    int at = cursor.at;
    while (at < cursor.end && byte_class(cursor.text[at]) == kPlain)
      ++at;
    cursor.at = at + 1;
    return at;
  }
};

#endif  // CMD2SCR_TRANSLATE_FIELD_SCAN_BYTES_H_
