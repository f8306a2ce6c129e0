// The few library functions that compiled C++ calls even in a freestanding
// build: the compiler emits calls to the memory functions for copies and
// clears of records, and every class with pure virtual functions refers to
// __cxa_pure_virtual from its table. This file is built without the
// compiler's builtins so that none of these loops is turned back into a
// call to itself.
#include <stddef.h>

extern "C" {

void* memcpy(void* to, const void* from, size_t count) {
  unsigned char* out = static_cast<unsigned char*>(to);
  const unsigned char* in = static_cast<const unsigned char*>(from);
  while (count-- > 0)
    *out++ = *in++;
  return to;
}

void* memmove(void* to, const void* from, size_t count) {
  unsigned char* out = static_cast<unsigned char*>(to);
  const unsigned char* in = static_cast<const unsigned char*>(from);
  if (out <= in || out >= in + count)
    return memcpy(to, from, count);
  // Overlapping with the destination above: copy from the end down.
  while (count-- > 0)
    out[count] = in[count];
  return to;
}

void* memset(void* to, int byte, size_t count) {
  unsigned char* out = static_cast<unsigned char*>(to);
  while (count-- > 0)
    *out++ = (unsigned char)byte;
  return to;
}

int memcmp(const void* a, const void* b, size_t count) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  for (; count > 0; --count, ++x, ++y) {
    if (*x != *y)
      return *x < *y ? -1 : 1;
  }
  return 0;
}

size_t strlen(const char* text) {
  size_t length = 0;
  while (text[length] != 0)
    ++length;
  return length;
}

// A call through a table slot that no class filled: a fault of the program
// itself. It ends at once with errorlevel 255 rather than run on.
void __cxa_pure_virtual() {
  asm volatile("int $0x21" : : "a"((unsigned short)0x4CFF));
  for (;;) {
  }
}

}  // extern "C"
