#include "dostext/text_stream.h"

#include <stddef.h>

#include "dostext/text.h"

namespace {

#if !defined(CMD2SCR_COMPACT)
// Text is moved a machine word at a time where no byte of the word needs
// care: 8 bytes on a 64-bit host. A compact build goes a byte at a time.
typedef size_t Word;
const int kWordBytes = (int)sizeof(Word);
const Word kLowBits = (Word)-1 / 0xFF;  // 0x01 in every byte
const Word kHighBits = kLowBits * 0x80;

// The word of bytes at `from`, which need not be aligned.
Word load_word(const char* from) {
  Word word;
  __builtin_memcpy(&word, from, sizeof word);
  return word;
}

// Writes `word` as bytes at `to`, which need not be aligned.
void store_word(char* to, Word word) {
  __builtin_memcpy(to, &word, sizeof word);
}

// Nonzero when a byte of `word` is `byte`. The lowest marked byte is the
// first such byte; marks above it may be false.
Word byte_marks(Word word, unsigned char byte) {
  Word difference = word ^ (kLowBits * byte);
  return (difference - kLowBits) & ~difference & kHighBits;
}
#endif

#if defined(__SSE2__)
// Where the host has 16-byte vector instructions (every x86-64 has SSE2),
// the scans for CR, LF and 0x1A look at 16 bytes at a time before they go
// on with words, through the compiler's vector types: each comparison of a
// block gives one bit per byte. DOS and other hosts use the word loops.
typedef char Block __attribute__((vector_size(16)));
const int kBlockBytes = 16;

// The bits of the 16 bytes at `from` that are CR, LF and 0x1A; bit k is
// byte k.
struct BlockMarks {
  unsigned cr;
  unsigned lf;
  unsigned eof;
};

BlockMarks mark_block(const char* from) {
  Block block;
  __builtin_memcpy(&block, from, sizeof block);
  BlockMarks marks;
  marks.cr = (unsigned)__builtin_ia32_pmovmskb128((Block)(block == '\r'));
  marks.lf = (unsigned)__builtin_ia32_pmovmskb128((Block)(block == '\n'));
  marks.eof = (unsigned)__builtin_ia32_pmovmskb128((Block)(block == 0x1A));
  return marks;
}

// The bits of the 16 bytes at `from` that are CR, LF or 0x1A.
unsigned special_block_marks(const char* from) {
  Block block;
  __builtin_memcpy(&block, from, sizeof block);
  Block special = (Block)((block == '\r') | (block == '\n') | (block == 0x1A));
  return (unsigned)__builtin_ia32_pmovmskb128(special);
}
#endif

const int kEndOfText = -1;
const int kReadError = -2;
const char kEndOfFileMark = 0x1A;

// Makes sure the buffer holds an unread byte. Gives 1, kEndOfText or
// kReadError.
int fill_buffer(TextStream& stream) {
  if (stream.position < stream.filled)
    return 1;
  if (stream.failed)
    return kReadError;
  if (stream.at_end)
    return kEndOfText;
  int count = stream.host->read_bytes(stream.handle, stream.buffer,
                                      kStreamBufferSize);
  if (count < 0) {
    stream.failed = true;
    return kReadError;
  }
  stream.moved += count;
  stream.position = 0;
  stream.filled = count;
  if (count == 0) {
    stream.at_end = true;
    return kEndOfText;
  }
  return 1;
}

// The next byte of the file's text without taking it: 0..255, kEndOfText
// (the physical end, or a 0x1A, after which nothing more is delivered) or
// kReadError.
int peek_byte(TextStream& stream) {
  int status = fill_buffer(stream);
  if (status != 1)
    return status;
  char byte = stream.buffer[stream.position];
  if (byte == kEndOfFileMark) {
    stream.at_end = true;
    stream.met_eof_mark = true;
    stream.position = stream.filled = 0;
    return kEndOfText;
  }
  return (unsigned char)byte;
}

void open_stream(TextStream& stream, Host& host, HostHandle handle,
                 StreamMode mode) {
  init_stream(stream);
  stream.host = &host;
  stream.handle = handle;
  stream.mode = mode;
  stream.closes_handle = true;
}

// Opens `name` for `mode` (reading or writing) through the host. Gives 0, or
// -1 with the stream closed.
int open_named(TextStream& stream, Host& host, const char* name,
               StreamMode mode, OpenWait wait) {
  init_stream(stream);
  HostHandle handle = mode == kStreamReading ? host.open_existing(name, wait)
                                             : host.create_truncate(name, wait);
  if (handle == kNoHandle)
    return -1;
  open_stream(stream, host, handle, mode);
  return 0;
}

}  // namespace

void init_stream(TextStream& stream) {
  stream.host = 0;
  stream.handle = kNoHandle;
  stream.mode = kStreamClosed;
  stream.at_end = false;
  stream.met_eof_mark = false;
  stream.failed = false;
  stream.closes_handle = false;
  stream.moved = 0;
  stream.position = 0;
  stream.filled = 0;
}

bool is_open(const TextStream& stream) {
  return stream.mode != kStreamClosed;
}

int open_for_reading(TextStream& stream, Host& host, const char* name) {
  return open_named(stream, host, name, kStreamReading, kMayWait);
}

int open_for_writing(TextStream& stream, Host& host, const char* name) {
  return open_named(stream, host, name, kStreamWriting, kMayWait);
}

int open_without_waiting(TextStream& stream, Host& host, const char* name,
                         StreamMode mode) {
  return open_named(stream, host, name, mode, kNoWait);
}

void open_console(TextStream& stream, Host& host) {
  open_stream(stream, host, host.console_output(), kStreamWriting);
  stream.closes_handle = false;
}

#if !defined(CMD2SCR_COMPACT)
// Marks the bytes of `word` that end a stretch of plain bytes: CR, LF and
// 0x1A. The lowest mark is exact.
static Word special_marks(Word word) {
  return byte_marks(word, '\r') | byte_marks(word, '\n') |
         byte_marks(word, (unsigned char)kEndOfFileMark);
}

// The lowest set bit, for each width a Word can have.
inline int lowest_bit(unsigned int x) { return __builtin_ctz(x); }
inline int lowest_bit(unsigned long x) { return __builtin_ctzl(x); }
inline int lowest_bit(unsigned long long x) { return __builtin_ctzll(x); }

// How many bytes of a word with marks come before its first marked byte.
// Where the first byte in memory is not the lowest in the word, it gives 0
// and leaves the search to the byte-by-byte loop.
static int first_marked_byte(Word marks) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return lowest_bit(marks) / 8;
#else
  (void)marks;
  return 0;
#endif
}
#endif

// Copies plain bytes from the buffer into the piece, up to a full piece,
// stopping after a line feed or before a byte that needs care (CR, 0x1A) or
// the buffer's end. A CR LF that lies wholly in the buffer is taken here as
// the piece's line feed. Gives true when a line feed ended it.
static bool take_plain_bytes(TextStream& stream, LineBuffer& line,
                             int* count) {
  int available = stream.filled - stream.position;
  int wanted = kMaxPieceLength - *count;
  int n = available < wanted ? available : wanted;
  const char* from = stream.buffer + stream.position;
  char* to = line.text + *count;
  int i = 0;
  bool found = false;  // i is at a CR, LF or 0x1A
#if defined(__SSE2__)
  // The piece buffer has room for a whole block behind any piece.
  for (; n - i >= kBlockBytes; i += kBlockBytes) {
    __builtin_memcpy(to + i, from + i, kBlockBytes);
    unsigned special = special_block_marks(from + i);
    if (special != 0) {
      i += __builtin_ctz(special);
      found = true;
      break;
    }
  }
#endif
#if !defined(CMD2SCR_COMPACT)
  // Whole words while they lie inside the piece; a word with a special
  // byte is stored whole too, and only its bytes before that one count.
  for (; !found && n - i >= kWordBytes; i += kWordBytes) {
    Word word = load_word(from + i);
    store_word(to + i, word);
    Word marks = special_marks(word);
    if (marks != 0) {
      i += first_marked_byte(marks);
      break;
    }
  }
#endif
  for (; !found && i < n; ++i) {
    char byte = from[i];
    if (byte == '\r' || byte == kEndOfFileMark || byte == '\n')
      break;
    to[i] = byte;
  }
  bool line_ended = false;
  if (i < n && from[i] == '\n') {
    to[i++] = '\n';
    line_ended = true;
  } else if (i < n && from[i] == '\r' && i + 1 < available &&
             from[i + 1] == '\n') {
    to[i] = '\n';
    stream.position += 1;  // the CR
    ++i;
    line_ended = true;
  }
  stream.position += i;
  *count += i;
  return line_ended;
}

int read_line(TextStream& stream, LineBuffer& line) {
  int count = 0;
  while (count < kMaxPieceLength) {
    if (take_plain_bytes(stream, line, &count) || count == kMaxPieceLength)
      break;
    int byte = peek_byte(stream);
    if (byte == kReadError)
      return -1;
    if (byte == kEndOfText)
      break;
    if (byte != '\r')
      continue;  // the buffer was refilled: plain bytes again
    ++stream.position;
    // A CR ends a line only together with the LF right behind it, which
    // may lie in the next buffer; anything else leaves the CR a character.
    int next = peek_byte(stream);
    if (next == kReadError)
      return -1;
    if (next == '\n') {
      ++stream.position;
      byte = '\n';
    }
    line.text[count++] = (char)byte;
    if (byte == '\n')
      break;
  }
  line.text[count] = 0;
  line.length = count;
  return count > 0 ? 1 : 0;
}

int flush_stream(TextStream& stream) {
  if (stream.failed)
    return -1;
  if (stream.filled > 0) {
    int status = stream.host->write_bytes(stream.handle, stream.buffer,
                                          stream.filled);
    if (status != 0) {
      stream.filled = 0;
      stream.failed = true;
      return -1;
    }
    stream.moved += stream.filled;
    stream.filled = 0;
  }
  return 0;
}

// Copies `length` bytes to `to`, which has room for twice as many, each
// line feed as CR LF, and gives the end of what it wrote. Words without a
// line feed are moved whole.
static char* expand_line_feeds(char* to, const char* from, int length) {
#if defined(CMD2SCR_COMPACT)
  return put_crlf_line_ends(to, from, length);  // small code before speed
#else
  int i = 0;
  for (; length - i >= kWordBytes; i += kWordBytes) {
    Word word = load_word(from + i);
    if (byte_marks(word, '\n') != 0) {
      to = put_crlf_line_ends(to, from + i, kWordBytes);
    } else {
      store_word(to, word);
      to += kWordBytes;
    }
  }
  int rest = length - i;
  if (rest > 0 && length >= kWordBytes) {
    // The last word of the text, overlapping what was copied: without a
    // line feed in it, its first bytes were copied unchanged to just
    // before `to`, so writing it whole there again is exact.
    Word last = load_word(from + length - kWordBytes);
    if (byte_marks(last, '\n') == 0) {
      store_word(to - (kWordBytes - rest), last);
      return to + rest;
    }
  }
  return put_crlf_line_ends(to, from + i, rest);
#endif
}

int write_piece(TextStream& stream, const char* bytes, int length) {
  if (stream.failed)
    return -1;
  if (stream.filled + 2 * length <= kStreamBufferSize) {
    // Room for the piece even if every byte were a line feed. A piece
    // mostly ends a line: its text goes first, then the CR LF.
    char* to = stream.buffer + stream.filled;
    if (length > 0 && bytes[length - 1] == '\n') {
      to = expand_line_feeds(to, bytes, length - 1);
      *to++ = '\r';
      *to++ = '\n';
    } else {
      to = expand_line_feeds(to, bytes, length);
    }
    stream.filled = (int)(to - stream.buffer);
    return 0;
  }
  for (int i = 0; i < length; ++i) {
    if (stream.filled + 2 > kStreamBufferSize && flush_stream(stream) != 0)
      return -1;
    if (bytes[i] == '\n')
      stream.buffer[stream.filled++] = '\r';
    stream.buffer[stream.filled++] = bytes[i];
  }
  return stream.failed ? -1 : 0;
}

// The slow half of reserve_bytes: gives the room after handing held text
// to the host, or null after a failed write.
char* reserve_after_flush(TextStream& stream, int length) {
  if (stream.failed)
    return 0;
  if (stream.filled + length > kStreamBufferSize && flush_stream(stream) != 0)
    return 0;
  return stream.buffer + stream.filled;
}

// The first position from `i` up to `end` that a copy must not take as
// it stands: a 0x1A, or a line feed without a CR before it (`cr_before`
// tells whether the byte before `i` is one). Gives `end` when there is
// none. Text the tool wrote itself has only CR LF pairs, so the scan goes
// a word at a time and stops only briefly at each line feed.
static int find_copy_stop(const char* bytes, int i, int end, bool cr_before) {
  const int first = i;
#if defined(__SSE2__)
  // A line feed is lone unless the bit below it, or the carry from the
  // block before, marks a CR.
  unsigned carry = cr_before ? 1u : 0u;
  for (; end - i >= kBlockBytes; i += kBlockBytes) {
    BlockMarks marks = mark_block(bytes + i);
    unsigned stops = (marks.lf & ~((marks.cr << 1) | carry)) | marks.eof;
    if (stops != 0)
      return i + __builtin_ctz(stops);
    carry = marks.cr >> (kBlockBytes - 1);
  }
#endif
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && \
    !defined(CMD2SCR_COMPACT)
  while (end - i >= kWordBytes) {
    Word word = load_word(bytes + i);
    Word marks = byte_marks(word, '\n') |
                 byte_marks(word, (unsigned char)kEndOfFileMark);
    if (marks == 0) {
      i += kWordBytes;
      continue;
    }
    // The lowest mark is exact; a line feed after a CR is passed over and
    // the scan goes on behind it.
    int at = i + first_marked_byte(marks);
    bool after_cr = at > first ? bytes[at - 1] == '\r' : cr_before;
    if (bytes[at] != '\n' || !after_cr)
      return at;
    i = at + 1;
  }
#endif
  if (i > first)
    cr_before = bytes[i - 1] == '\r';
  for (; i < end; ++i) {
    if (bytes[i] == kEndOfFileMark || (bytes[i] == '\n' && !cr_before))
      return i;
    cr_before = bytes[i] == '\r';
  }
  return end;
}

// Copies the bytes that `from` holds to `to`, a lone line feed as CR LF.
// Gives 0 when all are copied, 1 when a 0x1A ended the text, -1 when a
// write failed.
static int copy_buffered(TextStream& from, TextStream& to, bool* after_cr) {
  const char* bytes = from.buffer;
  int i = from.position;
  int n = from.filled;
  bool cr_before = *after_cr;  // the byte before bytes[i] is a CR
  int status = 0;
  while (i < n && status == 0) {
    int room = kStreamBufferSize - to.filled;
    if (room < 2) {
      if (flush_stream(to) != 0)
        status = -1;
      continue;
    }
    // The bytes whose copy fits even if every one became CR LF.
    int end = n - i < room / 2 ? n : i + room / 2;
    int stop = find_copy_stop(bytes, i, end, cr_before);
    char* out = to.buffer + to.filled;
    __builtin_memcpy(out, bytes + i, (unsigned)(stop - i));
    out += stop - i;
    if (stop > i)
      cr_before = bytes[stop - 1] == '\r';
    i = stop;
    if (i < end) {
      if (bytes[i] == kEndOfFileMark) {
        status = 1;
      } else {  // a line feed without a CR
        *out++ = '\r';
        *out++ = '\n';
        cr_before = false;
        ++i;
      }
    }
    to.filled = (int)(out - to.buffer);
  }
  *after_cr = cr_before;
  if (status == 1) {
    from.at_end = true;
    from.met_eof_mark = true;
    from.position = from.filled = 0;
  } else {
    from.position = i;
  }
  return status;
}

int copy_text(TextStream& from, TextStream& to) {
  // A CR LF pair stays as it is; only a line feed without a CR before it
  // gains one. A CR at the end of the file stays a CR.
  bool after_cr = false;
  for (;;) {
    if (to.failed)
      return 2;
    int status = fill_buffer(from);
    if (status == kReadError)
      return 1;
    if (status == kEndOfText)
      return 0;
    int copied = copy_buffered(from, to, &after_cr);
    if (copied < 0)
      return 2;
    if (copied == 1)
      return 0;
  }
}

int write_text(TextStream& stream, const char* text) {
  return write_piece(stream, text, text_length(text));
}

bool stream_is_disk_file(const TextStream& stream) {
  return stream.host->is_disk_file(stream.handle) == 1;
}

int close_file(TextStream& stream) {
  int status = 0;
  if (stream.mode == kStreamWriting && flush_stream(stream) != 0)
    status = -1;
  if (stream.mode == kStreamReading && stream.failed)
    status = -1;
  if (stream.closes_handle && stream.host->close_handle(stream.handle) != 0)
    status = -1;
  FileLength moved = stream.moved;
  init_stream(stream);
  stream.moved = moved;
  return status;
}

int delete_file(Host& host, const char* name) {
  return host.delete_name(name) == 0 ? 0 : -1;
}

void print_message(TextStream& console, const char* pattern,
                   const char* text) {
  // The pattern is written around the text rather than filled into a buffer,
  // so a name of any length fits.
  int i = 0;
  for (; pattern[i] != 0; ++i) {
    if (pattern[i] == '%' && pattern[i + 1] == 's')
      break;
  }
  write_piece(console, pattern, i);
  if (pattern[i] != 0) {
    write_text(console, text);
    write_text(console, pattern + i + 2);
  }
  flush_stream(console);
}

int refill_keeping_unread(TextStream& stream) {
  if (stream.failed)
    return -1;
  if (stream.at_end)
    return 0;
  int unread = stream.filled - stream.position;
  if (stream.position > 0 && unread > 0)
    __builtin_memmove(stream.buffer, stream.buffer + stream.position, unread);
  stream.position = 0;
  stream.filled = unread;
  int count = stream.host->read_bytes(stream.handle, stream.buffer + unread,
                                      kStreamBufferSize - unread);
  if (count < 0) {
    stream.failed = true;
    return -1;
  }
  if (count == 0)
    stream.at_end = true;
  stream.moved += count;
  stream.filled += count;
  return count;
}

int write_unchanged(TextStream& stream, const char* bytes, int length) {
  while (length > 0) {
    if (stream.failed)
      return -1;
    int room = kStreamBufferSize - stream.filled;
    if (room == 0) {
      if (flush_stream(stream) != 0)
        return -1;
      continue;
    }
    int n = length < room ? length : room;
    __builtin_memcpy(stream.buffer + stream.filled, bytes, n);
    stream.filled += n;
    bytes += n;
    length -= n;
  }
  return stream.failed ? -1 : 0;
}

int copy_unchanged(TextStream& from, TextStream& to) {
  // The bytes go to the host straight from the reading buffer: nothing is
  // changed, so there is no reason to copy them into the writing one.
  if (flush_stream(to) != 0)
    return 2;
  for (;;) {
    int count = from.filled - from.position;
    if (count > 0 && to.host->write_bytes(to.handle,
                                          from.buffer + from.position,
                                          count) != 0) {
      to.failed = true;
      return 2;
    }
    to.moved += count;
    from.position = from.filled;
    count = refill_keeping_unread(from);
    if (count < 0)
      return 1;
    if (count == 0)
      return 0;
  }
}
