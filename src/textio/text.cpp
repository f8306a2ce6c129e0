#include "textio/text.h"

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

// Writes `number` in decimal at the end of `digits` and gives where it
// begins. Twelve bytes hold every int with its sign and zero.
static const char* format_decimal(char (&digits)[12], int number) {
  // Unsigned arithmetic so that the most negative int has a magnitude too.
  unsigned magnitude = number < 0 ? 0u - (unsigned)number : (unsigned)number;
  char* at = digits + sizeof digits - 1;
  *at = 0;
  do {
    *--at = (char)('0' + magnitude % 10u);
    magnitude /= 10u;
  } while (magnitude != 0);
  if (number < 0)
    *--at = '-';
  return at;
}

int fill_pattern(char* out, int capacity, const char* pattern,
                 const char* text, int number) {
  if (capacity <= 0)
    return -1;
  char* to = out;
  char* const last = out + capacity - 1;  // the latest place for the zero
  bool fits = true;
  for (const char* at = pattern; *at != 0 && fits; ++at) {
    if (at[0] == '%' && (at[1] == 's' || at[1] == 'd')) {
      char digits[12];
      const char* insert = at[1] == 's' ? text : format_decimal(digits, number);
      while (*insert != 0 && to < last)
        *to++ = *insert++;
      fits = *insert == 0;
      ++at;
    } else if (to < last) {
      *to++ = *at;
    } else {
      fits = false;
    }
  }
  *to = 0;
  return fits ? (int)(to - out) : -1;
}
