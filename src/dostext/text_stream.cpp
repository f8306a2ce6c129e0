// The stream: its buffer, its two windows, pieces in and pieces out.
// Reading a piece and writing one each have a fast path: the plain bytes
// of a piece are found or moved by the scan kernels (scan_kernels.h: bytes
// on DOS, 4-byte words on 32-bit Windows, SSE2 on x86-64), and a piece
// that fits the writing buffer even if every byte became CR LF is written
// without a room check per byte. Pieces are read by take_piece, inline,
// and take_any_piece, the general way; read_piece copies what they find
// (in the small build through take_any_piece alone). The plain reading a
// byte at a time that they are tested against is the tests' own. bench/instruction_budget holds them (CI fails when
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

// Gives `stream` the handle that `host` just opened for `mode`, to close
// with the stream; -1 when the open failed. The opens' one tail.
int own_handle(TextStream& stream, Host& host, HostHandle handle,
               StreamMode mode) {
  if (handle == kNoHandle)
    return -1;
  stream.host = &host;
  stream.handle = handle;
  stream.mode = mode;
  stream.closes_handle = true;
  return 0;
}

int open_file(TextStream& stream, Host& host, const char* name, StreamMode mode,
              OpenWait wait) {
  init_stream(stream);
  HostHandle handle = mode == kStreamReading ? host.open_existing(name, wait)
                                             : host.create_truncate(name, wait);
  return own_handle(stream, host, handle, mode);
}

int open_over_existing(TextStream& stream, Host& host, const char* name) {
  init_stream(stream);
  return own_handle(stream, host, host.open_for_overwrite(name),
                    kStreamWriting);
}

int cut_behind_written(TextStream& stream) {
  if (flush_stream(stream) != 0)
    return -1;
  if (stream.host->cut_at_length(stream.handle, stream.moved) != 0) {
    stream.failed = true;
    return -1;
  }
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
    int status =
        stream.host->write_bytes(stream.handle, stream.buffer, stream.filled);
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
  int count =
      stream.host->read_bytes(stream.handle, stream.buffer + unread, wanted);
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

// take_piece with a copy: the piece it finds, its line end as one line
// feed, and a zero behind. Outside the small build the fast way copies
// the plain bytes as it finds them (the checker reads every piece with
// it); the small build, short of room, takes every piece the general way.
ReadStatus read_piece(TextStream& stream, PieceBuffer& piece) {
  int length = 0;
  ReadStatus status = kReadSome;
#if !defined(CMD2SCR_COMPACT)
  int limit = piece_limit(stream);
  length = Scan::copy_plain_text(piece.text, unread_bytes(stream), limit);
  int line_end = line_end_read(stream, length, limit);
  if (line_end != 0) {
    take_bytes(stream, length + line_end);
    piece.text[length++] = '\n';
    piece.text[length] = 0;
    piece.length = length;
    return status;
  }
  length = 0;
#endif
  PieceSpan span;
  status = take_any_piece(stream, span);
  if (status == kReadSome) {
    __builtin_memcpy(piece.text, span.text, span.length);
    length = span.length;
    if (span.ends_line)
      piece.text[length++] = '\n';
  }
  piece.text[length] = 0;
  piece.length = length;
  return status;
}

// take_piece for every piece: the rules of dos_text.h; only the bytes stay
// where they are. `known` counts the unread bytes already found to be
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
      int line_end = line_end_length(from + at, available - at);
      if (line_end != 0)
        return give_piece(stream, piece, at, line_end);
      if (from[at] == kEndOfFileMark) {
        if (at > 0)
          return give_piece(stream, piece, at, 0);
        end_text_at_mark(stream);
        return kReadEnded;
      }
      // A lone CR is a character once a byte follows it; the CR that is
      // the last byte read waits for what is read next.
      if (at + 1 < available) {
        known = at + 1;
        continue;
      }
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

void print_message(TextStream& console, const char* pattern, const char* text) {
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
