// Byte strings for tests.
#ifndef CMD2SCR_TESTS_SUPPORT_TEST_BYTES_H_
#define CMD2SCR_TESTS_SUPPORT_TEST_BYTES_H_

#include <cstddef>
#include <string>

// A byte string from a literal that may hold zero bytes.
template <size_t N>
std::string bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

#endif  // CMD2SCR_TESTS_SUPPORT_TEST_BYTES_H_
