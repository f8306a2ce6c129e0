// Fuzz target: any bytes as a DOS or Windows command text, split into
// arguments. The first input byte sets the room given to the splitter. The
// storage is a heap block of exactly that size, so the sanitizer sees any
// byte written past it. Checks that every argument lies, zero-terminated,
// inside the storage, that the count respects the limit, and that the room
// the arguments need is enough while one byte less is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/command_text.h"
#include "fuzz_host.h"

namespace {

// Splits `text` with `room` bytes of storage and up to `most` arguments.
// Gives the count and sets `*used` to the bytes the arguments take.
int split(const std::string& text, int room, int most, int* used,
          std::string* joined) {
  std::unique_ptr<char[]> storage(new char[room > 0 ? room : 1]);
  std::unique_ptr<const char*[]> arguments(
      new const char*[most > 0 ? most : 1]);
  int count = split_command_text(text.c_str(), storage.get(), room,
                                 arguments.get(), most);
  check(count >= -1 && count <= most);
  *used = 0;
  joined->clear();
  const char* end = storage.get() + room;
  for (int i = 0; i < count; ++i) {
    const char* argument = arguments[i];
    check(argument >= storage.get() && argument < end);
    size_t length = strnlen(argument, (size_t)(end - argument));
    check(argument + length < end);  // terminated inside the storage
    *used += (int)length + 1;
    joined->append(argument, length + 1);
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  int room = data[0];
  int used = 0;
  std::string joined;
  split(text, room, 64, &used, &joined);

  // With room for everything the split never fails, and no argument holds
  // more bytes than the text gave.
  int ample = (int)text.size() + 1;
  int count = split(text, 2 * ample, ample, &used, &joined);
  check(count >= 0 && used - count <= (int)text.size());
  // Exactly the room and the count needed are enough; less is refused.
  std::string again;
  int needed = used;
  check(split(text, needed, count, &used, &again) == count && again == joined);
  if (needed > 0)
    check(split(text, needed - 1, count, &used, &again) == -1);
  if (count > 0)
    check(split(text, needed, count - 1, &used, &again) == -1);
  return 0;
}
