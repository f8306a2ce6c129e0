// pack_com: makes a packed .COM program from the flat image of one and the
// unpacker (unpack.S): the unpacker with its header filled in, followed by
// the image packed with LZSS, in the format that unpack.S describes. A
// build tool, run on the build machine.
//
// Usage: pack_com UNPACKER IMAGE OUTPUT
// Exit status: 0 written; 1 a file could not be read or written, or the
// packed program would not fit its segment.
#include <cstdio>
#include <string>
#include <vector>

#include "pack_format.h"

namespace {

typedef std::vector<unsigned char> Bytes;

const int kLoadOffset = PACK_LOAD_OFFSET;
const int kWindow = PACK_DISTANCE_MASK + 1;  // distances 1 to 4096
const int kMinMatch = PACK_MIN_MATCH;        // lengths 3 to 18
const int kMaxMatch = PACK_MIN_MATCH + 15;
const int kHeaderOffset = PACK_HEADER_OFFSET;
const int kStackRoom = PACK_STACK_ROOM;

bool read_file(const char* name, Bytes& bytes) {
  FILE* file = std::fopen(name, "rb");
  if (file == nullptr)
    return false;
  int byte;
  while ((byte = std::fgetc(file)) != EOF)
    bytes.push_back((unsigned char)byte);
  bool failed = std::ferror(file) != 0;
  return std::fclose(file) == 0 && !failed;
}

bool write_file(const char* name, const Bytes& bytes) {
  FILE* file = std::fopen(name, "wb");
  if (file == nullptr)
    return false;
  bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// The longest match for `image` at `at` in the window behind it, as its
// length and distance; a length below kMinMatch means none.
void find_match(const Bytes& image, size_t at, int* length, int* distance) {
  *length = 0;
  *distance = 0;
  size_t first = at > (size_t)kWindow ? at - kWindow : 0;
  for (size_t from = at; from-- > first;) {
    int run = 0;
    while (run < kMaxMatch && at + run < image.size() &&
           image[from + run] == image[at + run])
      ++run;
    if (run > *length) {
      *length = run;
      *distance = (int)(at - from);
    }
  }
}

// Packs `image`: a greedy parse that takes a match one byte later when that
// one is longer.
Bytes pack(const Bytes& image) {
  Bytes packed;
  size_t flags_at = 0;
  int bit = 8;
  for (size_t at = 0; at < image.size();) {
    if (bit == 8) {
      flags_at = packed.size();
      packed.push_back(0);
      bit = 0;
    }
    int length, distance;
    find_match(image, at, &length, &distance);
    if (length >= kMinMatch && at + 1 < image.size()) {
      int next_length, next_distance;
      find_match(image, at + 1, &next_length, &next_distance);
      if (next_length > length)
        length = 0;
    }
    if (length < kMinMatch) {
      packed[flags_at] |= (unsigned char)(1 << bit);
      packed.push_back(image[at]);
      at += 1;
    } else {
      unsigned word = (unsigned)(distance - 1) | (unsigned)(length - kMinMatch)
                                                     << 12;
      packed.push_back((unsigned char)(word & 0xFF));
      packed.push_back((unsigned char)(word >> 8));
      at += (size_t)length;
    }
    ++bit;
  }
  return packed;
}

// Unpacks `packed` as unpack.S does, to prove the packing.
Bytes unpack(const Bytes& packed, size_t size) {
  Bytes image;
  size_t at = 0;
  while (image.size() < size && at < packed.size()) {
    unsigned flags = packed[at++];
    for (int bit = 0; bit < 8 && image.size() < size; ++bit) {
      if (flags >> bit & 1) {
        image.push_back(packed[at++]);
        continue;
      }
      unsigned word = packed[at] | packed[at + 1] << 8;
      at += 2;
      size_t from = image.size() - ((word & PACK_DISTANCE_MASK) + 1);
      for (unsigned i = 0; i < (word >> 12) + kMinMatch; ++i)
        image.push_back(image[from + i]);
    }
  }
  return image;
}

void put_word(Bytes& bytes, int at, unsigned value) {
  bytes[(size_t)at] = (unsigned char)(value & 0xFF);
  bytes[(size_t)at + 1] = (unsigned char)(value >> 8);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: pack_com UNPACKER IMAGE OUTPUT\n");
    return 1;
  }
  Bytes program, image;
  if (!read_file(argv[1], program) || !read_file(argv[2], image)) {
    std::fprintf(stderr, "pack_com: cannot read %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  Bytes packed = pack(image);
  if (unpack(packed, image.size()) != image) {
    std::fprintf(stderr, "pack_com: the packed image does not unpack\n");
    return 1;
  }
  // The copy moves behind the unpacked image, on a 16-byte boundary.
  long image_end = kLoadOffset + (long)image.size();
  long target = (image_end + 15) / 16 * 16;
  long moved = (long)(program.size() + packed.size());
  if (program.size() < kHeaderOffset + 6 ||
      target + moved + kStackRoom > 0xFFFE) {
    std::fprintf(stderr, "pack_com: %s does not fit its segment packed\n",
                 argv[2]);
    return 1;
  }
  put_word(program, kHeaderOffset, (unsigned)target);
  put_word(program, kHeaderOffset + 2, (unsigned)moved);
  put_word(program, kHeaderOffset + 4, (unsigned)image_end);
  program.insert(program.end(), packed.begin(), packed.end());
  if (!write_file(argv[3], program)) {
    std::fprintf(stderr, "pack_com: cannot write %s\n", argv[3]);
    return 1;
  }
  std::printf("%s: %zu bytes packed to %zu\n", argv[3], image.size(),
              program.size());
  return 0;
}
