// DOS text files over a Host. On disk a line ends in CR LF and the byte
// 0x1A ends a file's text; inside the tool a line ends in one line feed and
// 0x1A is never seen. Reading delivers a file in pieces of at most 127
// characters; writing turns each line feed into CR LF. Streams are buffered:
// the host is called once per buffer, not per byte or piece.
#ifndef CMD2SCR_DOSTEXT_TEXT_STREAM_H_
#define CMD2SCR_DOSTEXT_TEXT_STREAM_H_

#include "platform/host.h"
#include "platform/host_limits.h"

const int kLineBufferSize = 256;
const int kMaxPieceLength = 127;

// One piece as read_line delivers it: up to 127 characters (a final line
// feed counted) and a terminating zero. `length` counts every byte delivered,
// also those behind a zero byte read from the file.
struct LineBuffer {
  char text[kLineBufferSize];
  int length;
};

enum StreamMode { kStreamClosed, kStreamReading, kStreamWriting };

// One open DOS text file (or standard output). Owned by whoever opened it
// until close_file.
struct TextStream {
  Host* host;
  HostHandle handle;
  StreamMode mode;
  bool at_end;   // reading: the physical end or a 0x1A was met
  bool met_eof_mark;  // reading: the text ended at a 0x1A, not at the
                      // physical end
  bool failed;   // a host read or write failed; sticky until the close
  bool closes_handle;  // false for standard output, which stays open
  FileLength moved;  // bytes the host took (writing) or gave (reading)
                     // since the open; kept by close_file
  int position;  // reading: next byte in `buffer`
  int filled;    // bytes held in `buffer`
  char buffer[kStreamBufferSize];
};

// Puts a stream into the closed state. Every stream starts there.
void init_stream(TextStream& stream);

// True while the stream is open in either direction.
bool is_open(const TextStream& stream);

// Opens `name` for reading at its start. Gives 0, or -1 when the file is
// missing, is a directory or the host refuses it (the stream stays closed).
int open_for_reading(TextStream& stream, Host& host, const char* name);

// Opens `name` for writing on an empty file: an existing file is cut to
// length zero at once, a missing one is created. Gives 0 or -1.
int open_for_writing(TextStream& stream, Host& host, const char* name);

// Opens `name` as open_for_reading (mode kStreamReading) or open_for_writing
// (kStreamWriting) does, with an open that never waits for another process
// (Host's kNoWait): for a file that must be a file on a disk, which
// stream_is_disk_file checks next. Gives 0 or -1.
int open_without_waiting(TextStream& stream, Host& host, const char* name,
                         StreamMode mode);

// Opens a writing stream on standard output.
void open_console(TextStream& stream, Host& host);

// Reads the next piece into `line`: the characters up to and including the
// next line feed, at most 127 of them, CR LF taken as one line feed. Gives 1
// with a piece, 0 with nothing stored when no character was left, or -1 when
// the host reported a read error (the stream's text is then not trusted).
int read_line(TextStream& stream, LineBuffer& line);

// Writes `length` bytes, each line feed as CR LF. Gives 0 when all went to
// the stream, -1 when the host has refused a write on this stream (now or
// before). Text may stay buffered until flush_stream or close_file.
int write_piece(TextStream& stream, const char* bytes, int length);

// Room for `length` bytes, at most kStreamBufferSize, at the end of the
// writing stream's buffer, for a caller that writes text straight into it
// with its line ends already CR LF; held text is handed to the host first
// when the room is not there. Gives the room's start, or null when a write
// on this stream has failed (now or before). Nothing counts as written
// until commit_bytes. Inline, since it runs for every script line; the
// flush is not.
char* reserve_after_flush(TextStream& stream, int length);
inline char* reserve_bytes(TextStream& stream, int length) {
  if (!stream.failed && stream.filled + length <= kStreamBufferSize)
    return stream.buffer + stream.filled;
  return reserve_after_flush(stream, length);
}

// Takes the bytes from the room that reserve_bytes gave up to `end` (at
// most the length reserved) as written, unchanged.
inline void commit_bytes(TextStream& stream, const char* end) {
  stream.filled = (int)(end - stream.buffer);
}

// write_piece of a zero-terminated text, without its zero.
int write_text(TextStream& stream, const char* text);

// Copies the rest of `from`, a reading stream, to `to`, a writing stream,
// exactly as read_line and write_piece of every piece would: a line that
// ends in CR LF or in a lone line feed ends in CR LF, any other byte (a CR
// before anything but a line feed, a zero byte) is copied unchanged, and
// the copy ends where the text does, at the end of the file or a 0x1A.
// Moves whole buffers, not pieces. Gives 0; 1 after a read error (the text
// before it is copied); 2 when the host refused a write on `to`.
int copy_text(TextStream& from, TextStream& to);

// Hands held text to the host. Gives 0, or -1 when any write has failed.
int flush_stream(TextStream& stream);

// True when the open `stream` is on a file kept on a disk, not on a device
// or a pipe.
bool stream_is_disk_file(const TextStream& stream);

// Flushes and releases the stream. Gives 0, or -1 when held text failed to
// reach the file (now or in an earlier write) or the host refused the close.
// The stream is closed in both cases; its count of bytes moved stays, for
// a comparison with what the host kept.
int close_file(TextStream& stream);

// Deletes a closed file by name. Gives 0, or -1.
int delete_file(Host& host, const char* name);

// Writes `pattern` to the console stream with "%s" replaced by `text`, adds
// nothing, and flushes so the message is out at once.
void print_message(TextStream& console, const char* pattern, const char* text);

// For filters that work on a reading stream's buffer (line_filter.h).
// Moves the unread bytes of `stream` to the front of its buffer and reads
// more behind them; 0x1A is not looked at. The buffer must have room
// (`position` > 0 or `filled` below its size). Gives the count of bytes
// added, 0 at the end of the file, or -1 after a read error (the stream is
// then failed).
int refill_keeping_unread(TextStream& stream);

// Writes `length` bytes to the writing stream as they are, with no line
// feed changed. Gives 0, or -1 when the host has refused a write on this
// stream (now or before).
int write_unchanged(TextStream& stream, const char* bytes, int length);

// Copies the rest of the reading stream `from` to `to` byte for byte, by
// whole buffers: no line end is changed and a 0x1A is copied like any
// byte. On text in the form the tool writes (every line end CR LF, no
// 0x1A) it gives what copy_text gives. Gives 0; 1 after a read error; 2
// when the host refused a write on `to`.
int copy_unchanged(TextStream& from, TextStream& to);

#endif  // CMD2SCR_DOSTEXT_TEXT_STREAM_H_
