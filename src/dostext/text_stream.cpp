// The stream: its buffer, its two windows, pieces in and pieces out.
// Reading a piece and writing one each have a fast path: the plain bytes
// of a piece are moved by the scan kernels (scan_kernels.h: bytes on DOS,
// 4-byte words on 32-bit Windows, SSE2 on x86-64), and a piece that fits
// the writing buffer even if every byte became CR LF is written without a
// room check per byte. bench/instruction_budget holds them (CI fails when
// a count grows).
#include "dostext/text_stream.h"

#include "dostext/scan_kernels.h"
#include "dostext/text.h"

static_assert(Scan::kPlainTextReadAhead <= kStreamReadSlack,
              "take_piece's scan stays inside the reading buffer");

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

int open_file(TextStream& stream, Host& host, const char* name,
              StreamMode mode, OpenWait wait) {
  init_stream(stream);
  HostHandle handle = mode == kStreamReading ? host.open_existing(name, wait)
                                             : host.create_truncate(name, wait);
  if (handle == kNoHandle)
    return -1;
  stream.host = &host;
  stream.handle = handle;
  stream.mode = mode;
  stream.closes_handle = true;
  return 0;
}

void open_console(TextStream& stream, Host& host) {
  init_stream(stream);
  stream.host = &host;
  stream.handle = host.console_output();
  stream.mode = kStreamWriting;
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

bool stream_is_disk_file(const TextStream& stream) {
  return stream.host->is_disk_file(stream.handle) == 1;
}

ReadStatus TextStream::read_behind_unread(TextStream& stream, int wanted) {
  if (stream.failed)
    return kReadFailed;
  if (stream.at_end)
    return kReadEnded;
  int unread = stream.filled - stream.position;
  if (stream.position > 0 && unread > 0)
    __builtin_memmove(stream.buffer, stream.buffer + stream.position, unread);
  stream.position = 0;
  stream.filled = unread;
  int count = stream.host->read_bytes(stream.handle, stream.buffer + unread,
                                      wanted);
  if (count < 0) {
    stream.failed = true;
    return kReadFailed;
  }
  if (count == 0)
    stream.at_end = true;
  stream.moved += count;
  stream.filled += count;
  return count > 0 ? kReadSome : kReadEnded;
}

ReadStatus read_more(TextStream& stream) {
  return TextStream::read_behind_unread(
      stream, kStreamBufferSize - unread_count(stream));
}

ReadStatus read_behind_tail(TextStream& stream) {
  int room = kStreamBufferSize + kPieceTailRoom - unread_count(stream);
  return TextStream::read_behind_unread(
      stream, room < kStreamBufferSize ? room : kStreamBufferSize);
}

void end_text_at_mark(TextStream& stream) {
  stream.at_end = true;
  stream.met_eof_mark = true;
  stream.position = stream.filled = 0;
}

char* reserve_after_flush(TextStream& stream, int length) {
  if (stream.failed)
    return 0;
  if (stream.filled + length > kStreamBufferSize && flush_stream(stream) != 0)
    return 0;
  return stream.buffer + stream.filled;
}

// The slow half of write_unchanged: fills the buffer, hands it to the
// host, and goes on with the rest.
int write_after_flush(TextStream& stream, const char* bytes, int length) {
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

int write_direct(TextStream& stream, const char* bytes, int length) {
  if (flush_stream(stream) != 0)
    return -1;
  if (length > 0 &&
      stream.host->write_bytes(stream.handle, bytes, length) != 0) {
    stream.failed = true;
    return -1;
  }
  stream.moved += length;
  return 0;
}

// Everything below goes through the windows.

namespace {

const int kEndOfText = -1;
const int kReadError = -2;

// The next byte of the file's text without taking it: 0..255, kEndOfText
// (the physical end, or a 0x1A, after which nothing more is delivered) or
// kReadError.
int peek_byte(TextStream& stream) {
  if (unread_count(stream) == 0) {
    ReadStatus read = read_more(stream);
    if (read != kReadSome)
      return read == kReadFailed ? kReadError : kEndOfText;
  }
  char byte = *unread_bytes(stream);
  if (byte == kEndOfFileMark) {
    end_text_at_mark(stream);
    return kEndOfText;
  }
  return (unsigned char)byte;
}

// Copies plain bytes from the buffer into the piece, up to a full piece,
// stopping after a line feed or before a byte that needs care (CR, 0x1A)
// or the buffer's end. A CR LF that lies wholly in the buffer is taken
// here as the piece's line feed. Gives true when a line feed ended it.
bool take_plain_bytes(TextStream& stream, PieceBuffer& piece, int* count) {
  int available = unread_count(stream);
  int wanted = kMaxPieceLength - *count;
  int n = available < wanted ? available : wanted;
  const char* from = unread_bytes(stream);
  char* to = piece.text + *count;
  int i = Scan::copy_plain_text(to, from, n);
  int taken = i;
  bool line_ended = false;
  if (i < n && from[i] == '\n') {
    to[i++] = '\n';
    taken = i;
    line_ended = true;
  } else if (i < n && from[i] == '\r' && i + 1 < available &&
             from[i + 1] == '\n') {
    to[i++] = '\n';
    taken = i + 1;  // the CR and the LF
    line_ended = true;
  }
  take_bytes(stream, taken);
  *count += i;
  return line_ended;
}

}  // namespace

ReadStatus read_piece(TextStream& stream, PieceBuffer& piece) {
  int count = 0;
  while (count < kMaxPieceLength) {
    if (take_plain_bytes(stream, piece, &count) || count == kMaxPieceLength)
      break;
    int byte = peek_byte(stream);
    if (byte == kReadError)
      return kReadFailed;
    if (byte == kEndOfText)
      break;
    if (byte != '\r')
      continue;  // the buffer was refilled: plain bytes again
    take_bytes(stream, 1);
    // A CR ends a line only together with the LF right behind it, which
    // may lie in the next buffer; anything else leaves the CR a character.
    int next = peek_byte(stream);
    if (next == kReadError)
      return kReadFailed;
    if (next == '\n') {
      take_bytes(stream, 1);
      byte = '\n';
    }
    piece.text[count++] = (char)byte;
    if (byte == '\n')
      break;
  }
  piece.text[count] = 0;
  piece.length = count;
  return count > 0 ? kReadSome : kReadEnded;
}

// take_piece for every piece: the rules are read_piece's; only the bytes
// stay where they are. `known` counts the unread bytes already found to be
// characters of the piece, so that none is looked at twice, also when
// more is read behind them.
ReadStatus take_any_piece(TextStream& stream, PieceSpan& piece) {
  int known = 0;
  for (;;) {
    const char* from = unread_bytes(stream);
    int available = unread_count(stream);
    int limit = available < kMaxPieceLength ? available : kMaxPieceLength;
    int at = known + Scan::count_plain_text(from + known, limit - known);
    if (at < limit) {
      char byte = from[at];
      if (byte == '\n')
        return give_piece(stream, piece, at, 1);
      if (byte == kEndOfFileMark) {
        if (at > 0)
          return give_piece(stream, piece, at, 0);
        end_text_at_mark(stream);
        return kReadEnded;
      }
      // A CR: a line end with the LF right behind it, else a character.
      if (at + 1 < available) {
        if (from[at + 1] == '\n')
          return give_piece(stream, piece, at, 2);
        known = at + 1;
        continue;
      }
      // The CR is the last byte read: what follows it is read next.
    } else if (limit == kMaxPieceLength) {
      return give_piece(stream, piece, limit, 0);
    }
    known = at;
    ReadStatus read = read_behind_tail(stream);
    if (read == kReadFailed)
      return kReadFailed;
    if (read == kReadEnded) {
      // The file's text ends inside the piece, a CR at its end included.
      int rest = unread_count(stream);
      if (rest == 0)
        return kReadEnded;
      return give_piece(stream, piece, rest, 0);
    }
  }
}

int write_piece(TextStream& stream, const char* bytes, int length) {
  if (stream_failed(stream))
    return -1;
  if (2 * length <= room_left(stream)) {
    // Room for the piece even if every byte were a line feed. A piece
    // mostly ends a line: its text goes first, then the CR LF.
    char* to = room_start(stream);
    if (length > 0 && bytes[length - 1] == '\n') {
      to = Scan::expand_line_feeds(to, bytes, length - 1);
      to = put_crlf_line_ends(to, bytes + length - 1, 1);
    } else {
      to = Scan::expand_line_feeds(to, bytes, length);
    }
    commit_bytes(stream, to);
    return 0;
  }
  for (int i = 0; i < length; ++i) {
    if (room_left(stream) < 2 && flush_stream(stream) != 0)
      return -1;
    commit_bytes(stream, put_crlf_line_ends(room_start(stream), bytes + i, 1));
  }
  return stream_failed(stream) ? -1 : 0;
}

int write_text(TextStream& stream, const char* text) {
  return write_piece(stream, text, text_length(text));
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
