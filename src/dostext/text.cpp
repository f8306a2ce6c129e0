#include "dostext/text.h"

int text_length(const char* text) {
  int length = 0;
  while (text[length] != 0)
    ++length;
  return length;
}

int texts_equal(const char* a, const char* b) {
  int i = 0;
  while (a[i] != 0 && a[i] == b[i])
    ++i;
  return a[i] == b[i] ? 1 : 0;
}

static unsigned char fold_case(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') ? (unsigned char)(byte + 0x20) : byte;
}

int compare_nocase(const char* a, const char* b, int n) {
  for (int i = 0; i < n; ++i) {
    unsigned char x = (unsigned char)a[i];
    unsigned char y = (unsigned char)b[i];
    if (x == 0 || y == 0) {
      if (x == y)
        return 0;
      return x < y ? -1 : 1;
    }
    x = fold_case(x);
    y = fold_case(y);
    if (x != y)
      return x < y ? -1 : 1;
  }
  return 0;
}

const char* format_decimal(char (&digits)[kDecimalSize], int number) {
  // Unsigned arithmetic so that the most negative int has a magnitude too.
  unsigned magnitude = number < 0 ? 0u - (unsigned)number : (unsigned)number;
  char* at = digits + kDecimalSize - 1;
  *at = 0;
  do {
    *--at = (char)('0' + magnitude % 10u);
    magnitude /= 10u;
  } while (magnitude != 0);
  if (number < 0)
    *--at = '-';
  return at;
}

int fill_pattern(char* out, int capacity, const char* pattern, const char* text,
                 int number) {
  if (capacity <= 0)
    return -1;
  char digits[kDecimalSize];
  char byte[2] = {0, 0};
  int used = 0;
  for (; *pattern != 0; ++pattern) {
    // Each step copies one zero-terminated piece: a byte of the pattern,
    // the text or the number.
    const char* piece = byte;
    byte[0] = *pattern;
    if (pattern[0] == '%' && pattern[1] == 's') {
      piece = text;
      ++pattern;
    } else if (pattern[0] == '%' && pattern[1] == 'd') {
      piece = format_decimal(digits, number);
      ++pattern;
    }
    for (; *piece != 0; ++piece) {
      if (used + 1 >= capacity) {
        out[used] = 0;
        return -1;
      }
      out[used++] = *piece;
    }
  }
  out[used] = 0;
  return used;
}
