// DOS text files over a Host (dos_text.h says what DOS text is). Reading
// delivers a file's text in pieces of at most 127 characters, CR LF taken
// as one line feed; writing turns each line feed into CR LF; the copies
// (text_copy.h) move whole buffers. Streams are buffered: the host is
// called once per buffer, not per byte or piece.
//
// A stream's state is its own: all other code goes through the functions
// below. Besides pieces, a stream lends its buffer as two windows, for the
// code that works on many bytes at once (the copies, the translator that
// writes script lines straight into the work stream):
// - reading: the bytes read and not yet taken (unread_bytes, unread_count),
//   taken with take_bytes. read_more reads more behind them and keeps
//   them together, so that a line or piece begun near the buffer's end
//   lies in one stretch of memory once more is read.
// - writing: the room behind the held text (room_start, room_left, or
//   reserve_bytes, which makes room), taken as written with commit_bytes.
// reserve_bytes and write_unchanged are fast paths, inline where they fit
// the buffer (write_unchanged not in the small build, CMD2SCR_COMPACT):
// the translator reserves room for every script line, the "-ATO" filter
// writes every run of kept lines. bench/instruction_budget holds them (CI
// fails when a count grows).
#ifndef CMD2SCR_DOSTEXT_TEXT_STREAM_H_
#define CMD2SCR_DOSTEXT_TEXT_STREAM_H_

#include "dostext/debug_check.h"
#include "dostext/dos_text.h"
#include "dostext/scan_kernels.h"
#include "platform/host.h"
#include "platform/host_limits.h"

// Room for one piece: its characters and the terminating zero.
const int kPieceBufferSize = kMaxPieceLength + 1;

// One piece as read_piece delivers it: up to 127 characters (a final line
// feed counted) and a terminating zero. `length` counts every byte
// delivered, also those behind a zero byte read from the file.
struct PieceBuffer {
  char text[kPieceBufferSize];
  int length;
};

// One piece as take_piece finds it, where it stands in the reading buffer:
// its `length` characters from `text`, without its line end. A piece
// holds no line feed and no CR LF (each is a line end), so its characters
// are its bytes in the file, as they stand. read_piece would give them
// with a line feed behind when `ends_line`.
struct PieceSpan {
  const char* text;
  int length;
  bool ends_line;
};

// Room in a reading stream's buffer, beyond kStreamBufferSize, for the
// unread start of a piece when more is read behind it: fewer than
// kMaxPieceLength + 1 bytes, whose end is not known yet. With it, each
// read asks for a whole kStreamBufferSize, as when nothing is left. The
// small build (CMD2SCR_COMPACT) saves the room and reads less behind the
// piece's start.
#if defined(CMD2SCR_COMPACT)
const int kPieceTailRoom = 0;
#else
const int kPieceTailRoom = kMaxPieceLength + 1;
#endif

// Bytes behind a reading stream's text that may be read, never used, by
// code that moves a piece's bytes in whole blocks (none in the small
// build, which moves exact counts).
#if defined(CMD2SCR_COMPACT)
const int kStreamReadSlack = 0;
#else
const int kStreamReadSlack = 32;
#endif

// True when the piece ends its line.
inline bool piece_ends_line(const PieceBuffer& piece) {
  return piece_ends_line(piece.text, piece.length);
}

enum StreamMode { kStreamClosed, kStreamReading, kStreamWriting };

// What a read gave.
enum ReadStatus {
  kReadFailed = -1,  // the host reported a read error, now or before: the
                     // stream's text is not trusted
  kReadEnded = 0,    // nothing: the text has ended (the end of the file,
                     // or a 0x1A)
  kReadSome = 1,     // a piece, or more bytes
};

// One open DOS text file (or standard output). Owned by whoever opened it
// until close_file. A stream starts closed (init_stream).
class TextStream {
  Host* host;
  HostHandle handle;
  StreamMode mode;
  bool at_end;         // reading: the physical end or a 0x1A was met
  bool met_eof_mark;   // reading: the text ended at a 0x1A, not at the
                       // physical end
  bool failed;         // a host read or write failed; sticky until the
                       // close
  bool closes_handle;  // false for standard output, which stays open
  FileLength moved;    // bytes the host took (writing) or gave (reading)
                       // since the open; kept by close_file
  int position;        // reading: the first unread byte in `buffer`
  int filled;          // bytes held in `buffer`: up to kStreamBufferSize,
                       // and up to kPieceTailRoom more when take_piece
                       // keeps a piece's start in front of a read
  char buffer[kStreamBufferSize + kPieceTailRoom + kStreamReadSlack];

  // read_more and read_behind_tail: moves the unread bytes to the start of
  // the buffer and reads at most `wanted` bytes behind them.
  static ReadStatus read_behind_unread(TextStream& stream, int wanted);

  // The functions below that keep these fields; everything else is built
  // on them.
  friend void init_stream(TextStream&);
  friend bool is_open(const TextStream&);
  friend int open_file(TextStream&, Host&, const char*, StreamMode, OpenWait);
  friend void open_console(TextStream&, Host&);
  friend int open_over_existing(TextStream&, Host&, const char*);
  friend int own_handle(TextStream&, Host&, HostHandle, StreamMode);
  friend int cut_behind_written(TextStream&);
  friend int flush_stream(TextStream&);
  friend int close_file(TextStream&);
  friend bool stream_is_disk_file(const TextStream&);
  friend bool stream_failed(const TextStream&);
  friend FileLength bytes_moved(const TextStream&);
  friend bool text_ended_at_mark(const TextStream&);
  friend Host& stream_host(const TextStream&);
  friend const char* unread_bytes(const TextStream&);
  friend int unread_count(const TextStream&);
  friend FileLength unread_offset(const TextStream&);
  friend void take_bytes(TextStream&, int);
  friend ReadStatus read_more(TextStream&);
  friend ReadStatus read_behind_tail(TextStream&);
  friend void end_text_at_mark(TextStream&);
  friend int room_left(const TextStream&);
  friend char* room_start(TextStream&);
  friend char* reserve_bytes(TextStream&, int);
  friend char* reserve_after_flush(TextStream&, int);
  friend void commit_bytes(TextStream&, const char*);
  friend int write_unchanged(TextStream&, const char*, int);
  friend int write_after_flush(TextStream&, const char*, int);
  friend int write_direct(TextStream&, const char*, int);
};

// Puts a stream into the closed state. Every stream starts there.
void init_stream(TextStream& stream);

// True while the stream is open in either direction.
bool is_open(const TextStream& stream);

// Opens `name` through the host for `mode`: reading at its start
// (kStreamReading) or writing on an empty file (kStreamWriting: an existing
// file is cut to length zero at once, a missing one is created). With
// kNoWait the open never waits for another process, for a file that must
// be a file on a disk (stream_is_disk_file checks it next). Gives 0, or -1
// when the file is missing, is a directory or the host refuses it (the
// stream stays closed).
int open_file(TextStream& stream, Host& host, const char* name, StreamMode mode,
              OpenWait wait);

// open_file for reading, or for writing, with an open that may wait.
inline int open_for_reading(TextStream& stream, Host& host, const char* name) {
  return open_file(stream, host, name, kStreamReading, kMayWait);
}
inline int open_for_writing(TextStream& stream, Host& host, const char* name) {
  return open_file(stream, host, name, kStreamWriting, kMayWait);
}

// open_file with an open that never waits.
inline int open_without_waiting(TextStream& stream, Host& host,
                                const char* name, StreamMode mode) {
  return open_file(stream, host, name, mode, kNoWait);
}

// Opens the existing file `name` for writing at its start without cutting
// it (Host::open_for_overwrite): the text written goes over the old bytes,
// and cut_behind_written drops those left behind it. Gives 0, or -1 as
// open_file does for writing, and when the file is missing.
int open_over_existing(TextStream& stream, Host& host, const char* name);

// Hands the writing stream's bytes to the host and ends the file behind
// them (Host::cut_at_length), on a stream opened by open_over_existing.
// Gives 0, or -1 when a write or the cut failed (the stream is then
// failed, and the file may still hold old bytes behind the new ones).
int cut_behind_written(TextStream& stream);

// Opens a writing stream on standard output.
void open_console(TextStream& stream, Host& host);

// Hands held text to the host. Gives 0, or -1 when any write has failed.
int flush_stream(TextStream& stream);

// Flushes and releases the stream. Gives 0, or -1 when held text failed to
// reach the file (now or in an earlier write), a read failed, or the host
// refused the close. The stream is closed in both cases; its count of
// bytes moved stays, for a comparison with what the host kept.
int close_file(TextStream& stream);

// Deletes a closed file by name. Gives 0, or -1.
int delete_file(Host& host, const char* name);

// True when the open `stream` is on a file kept on a disk, not on a device
// or a pipe.
bool stream_is_disk_file(const TextStream& stream);

// True once a host read or write on the stream has failed.
inline bool stream_failed(const TextStream& stream) {
  return stream.failed;
}

// The bytes the host took (writing) or gave (reading) since the open; a
// closed stream keeps the count of its last open.
inline FileLength bytes_moved(const TextStream& stream) {
  return stream.moved;
}

// True when the reading stream's text has ended at a 0x1A, not at the
// physical end of the file.
inline bool text_ended_at_mark(const TextStream& stream) {
  return stream.met_eof_mark;
}

// The host of an open stream.
inline Host& stream_host(const TextStream& stream) {
  return *stream.host;
}

// ---- Pieces and texts.

// Finds the next piece in the reading buffer, as read_piece would give it,
// without copying it: the characters up to the next line feed or CR LF,
// at most 127 of them (a line end counted as one), up to a 0x1A. Gives
// kReadSome with `piece` pointing into the buffer, valid until the next
// call that changes the stream, and its bytes and line end taken;
// kReadEnded when no character was left; or kReadFailed. The stream reads
// what read_piece would read, in the same reads: when a piece runs past
// the bytes read, its start moves to the front of the buffer and a whole
// buffer is read behind it.
inline ReadStatus take_piece(TextStream& stream, PieceSpan& piece);

// take_piece for any piece: the general way, out of line.
ReadStatus take_any_piece(TextStream& stream, PieceSpan& piece);

// Reads the next piece into `piece`: the characters up to and including
// the next line feed, at most 127 of them, CR LF taken as one line feed.
// Gives kReadSome with a piece, kReadEnded with nothing stored when no
// character was left, or kReadFailed.
ReadStatus read_piece(TextStream& stream, PieceBuffer& piece);

// Writes `length` bytes, each line feed as CR LF. Gives 0 when all went to
// the stream, -1 when the host has refused a write on this stream (now or
// before). Text may stay buffered until flush_stream or close_file.
int write_piece(TextStream& stream, const char* bytes, int length);

// write_piece of a zero-terminated text, without its zero.
int write_text(TextStream& stream, const char* text);

// Writes `length` bytes as they are, with no line feed changed. Gives 0,
// or -1 when the host has refused a write on this stream (now or before).
// Inline but in the small build, since the "-ATO" filter writes every
// stretch of kept lines with it; the flush when the bytes do not fit is
// not.
int write_after_flush(TextStream& stream, const char* bytes, int length);
#if defined(CMD2SCR_COMPACT)
inline int write_unchanged(TextStream& stream, const char* bytes, int length) {
  return write_after_flush(stream, bytes, length);
}
#else
inline int write_unchanged(TextStream& stream, const char* bytes, int length) {
  if (!stream.failed && length <= kStreamBufferSize - stream.filled) {
    __builtin_memcpy(stream.buffer + stream.filled, bytes, length);
    stream.filled += length;
    return 0;
  }
  return write_after_flush(stream, bytes, length);
}
#endif

// Writes `pattern` to the console stream with "%s" replaced by `text`, adds
// nothing, and flushes so the message is out at once.
void print_message(TextStream& console, const char* pattern, const char* text);

// ---- The reading window.

// The unread bytes of a reading stream: unread_count(stream) of them from
// unread_bytes(stream). Valid until the next call that changes the stream.
// A 0x1A among them is not looked at: the caller that meets one ends the
// text with end_text_at_mark.
inline const char* unread_bytes(const TextStream& stream) {
  return stream.buffer + stream.position;
}
inline int unread_count(const TextStream& stream) {
  return stream.filled - stream.position;
}

// The file offset of the first unread byte: the stream reads a file from
// its start, so every byte the host gave before it was taken.
inline FileLength unread_offset(const TextStream& stream) {
  return stream.moved - unread_count(stream);
}

// Takes the first `count` unread bytes (at most unread_count) as read.
inline void take_bytes(TextStream& stream, int count) {
  DEBUG_CHECK(count >= 0 && count <= unread_count(stream));
  stream.position += count;
}

// Moves the unread bytes to the start of the buffer and reads more behind
// them. The buffer must have room: fewer than kStreamBufferSize unread
// bytes. Gives kReadSome when bytes were added, kReadEnded at the end of
// the file or of the text, kReadFailed after a read error.
ReadStatus read_more(TextStream& stream);

// Moves the unread bytes, fewer than kMaxPieceLength + 1, to the start of
// the buffer and reads more behind them: up to kStreamBufferSize, as
// read_more does on an empty buffer, where kPieceTailRoom leaves room for
// them, else up to the buffer's end. Gives what read_more gives.
ReadStatus read_behind_tail(TextStream& stream);

// Ends the text of a reading stream whose first unread byte is a 0x1A:
// nothing more is delivered, and text_ended_at_mark gives true.
void end_text_at_mark(TextStream& stream);

// ---- The writing window.

// The room behind the text the writing stream holds: room_left(stream)
// bytes from room_start(stream). Nothing counts as written until
// commit_bytes.
inline int room_left(const TextStream& stream) {
  return kStreamBufferSize - stream.filled;
}
inline char* room_start(TextStream& stream) {
  return stream.buffer + stream.filled;
}

// Room for `length` bytes, at most kStreamBufferSize, behind the text the
// writing stream holds, for a caller that writes text straight into it
// with its line ends already CR LF; held text is handed to the host first
// when the room is not there. Gives the room's start, or null when a write
// on this stream has failed (now or before). Nothing counts as written
// until commit_bytes. Inline, since it runs for every script line; the
// flush is not.
char* reserve_after_flush(TextStream& stream, int length);
inline char* reserve_bytes(TextStream& stream, int length) {
  DEBUG_CHECK(length >= 0 && length <= kStreamBufferSize);
  if (!stream.failed && stream.filled + length <= kStreamBufferSize)
    return stream.buffer + stream.filled;
  return reserve_after_flush(stream, length);
}

// Takes the bytes of the room up to `end` (at most its length, or the
// length reserved) as written, unchanged.
inline void commit_bytes(TextStream& stream, const char* end) {
  DEBUG_CHECK(end >= stream.buffer + stream.filled &&
              end <= stream.buffer + kStreamBufferSize);
  stream.filled = (int)(end - stream.buffer);
}

// Hands `length` bytes to the host at once, as they are, behind the held
// text (which goes first): for a copy of bytes that need no change, which
// saves moving them into the buffer. Gives 0, or -1 when the host has
// refused a write on this stream (now or before).
int write_direct(TextStream& stream, const char* bytes, int length);

// Takes the piece of `length` characters at the start of the unread bytes
// for `piece`, with the `line_end` bytes behind them (0, 1 or 2): how both
// ways of take_piece end.
inline ReadStatus give_piece(TextStream& stream, PieceSpan& piece, int length,
                             int line_end) {
  piece.text = unread_bytes(stream);
  piece.length = length;
  piece.ends_line = line_end > 0;
  take_bytes(stream, length + line_end);
  return kReadSome;
}

// How many of the unread bytes can be characters of the next piece: at
// most kMaxPieceLength.
inline int piece_limit(const TextStream& stream) {
  int available = unread_count(stream);
  return available < kMaxPieceLength ? available : kMaxPieceLength;
}

// The fast way's test, for the first byte needing care at `at` of the
// unread bytes (of which `limit` were looked at): the length of the line
// end there when it lies wholly in the bytes read, else 0 (the piece goes
// the general way).
inline int line_end_read(const TextStream& stream, int at, int limit) {
  if (at < limit && at + 1 < unread_count(stream))
    return line_end_length(unread_bytes(stream) + at, 2);
  return 0;
}

// Most pieces are whole lines that end in CR LF or LF inside the bytes
// read; the rest go the general way. Inline: the conversion takes every
// piece of the command file with it.
inline ReadStatus take_piece(TextStream& stream, PieceSpan& piece) {
  int limit = piece_limit(stream);
  int at = Scan::count_plain_text(unread_bytes(stream), limit);
  int line_end = line_end_read(stream, at, limit);
  if (line_end != 0)
    return give_piece(stream, piece, at, line_end);
  return take_any_piece(stream, piece);
}

#endif  // CMD2SCR_DOSTEXT_TEXT_STREAM_H_
