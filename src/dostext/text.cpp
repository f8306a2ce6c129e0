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

// Appends one byte to `out` while room is left for the terminating zero.
static int put_byte(char* out, int capacity, int* used, char byte) {
  if (*used + 1 >= capacity)
    return -1;
  out[(*used)++] = byte;
  return 0;
}

static int put_decimal(char* out, int capacity, int* used, int number) {
  // Unsigned arithmetic so that the most negative int has a magnitude too.
  unsigned magnitude = number < 0 ? 0u - (unsigned)number : (unsigned)number;
  char digits[12];
  int count = 0;
  do {
    digits[count++] = (char)('0' + magnitude % 10u);
    magnitude /= 10u;
  } while (magnitude != 0);
  if (number < 0 && put_byte(out, capacity, used, '-') != 0)
    return -1;
  while (count > 0) {
    if (put_byte(out, capacity, used, digits[--count]) != 0)
      return -1;
  }
  return 0;
}

int fill_pattern(char* out, int capacity, const char* pattern,
                 const char* text, int number) {
  if (capacity <= 0)
    return -1;
  int used = 0;
  int status = 0;
  for (int i = 0; pattern[i] != 0 && status == 0; ++i) {
    if (pattern[i] == '%' && pattern[i + 1] == 's') {
      for (int k = 0; text[k] != 0 && status == 0; ++k)
        status = put_byte(out, capacity, &used, text[k]);
      ++i;
    } else if (pattern[i] == '%' && pattern[i + 1] == 'd') {
      status = put_decimal(out, capacity, &used, number);
      ++i;
    } else {
      status = put_byte(out, capacity, &used, pattern[i]);
    }
  }
  out[used] = 0;
  return status == 0 ? used : -1;
}
