#include "dostext/text_stream.h"
#include "dostext/text_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "memory_host.h"
#include "test_bytes.h"

namespace {

// Every piece that read_piece delivers from `bytes`, each as its full length.
std::vector<std::string> read_pieces(const std::string& bytes,
                                     int read_chunk = 1 << 20) {
  MemoryHost host;
  host.read_chunk = read_chunk;
  host.files["F"] = bytes;
  TextStream stream;
  EXPECT_EQ(open_for_reading(stream, host, "F"), 0);
  std::vector<std::string> pieces;
  PieceBuffer line;
  while (read_piece(stream, line) == kReadSome) {
    EXPECT_EQ(line.text[line.length], 0);
    pieces.push_back(std::string(line.text, (size_t)line.length));
  }
  EXPECT_EQ(close_file(stream), 0);
  return pieces;
}

struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> pieces;
};

TEST(TextStreamTest, ReadPieces) {
  const std::string a126(126, 'a');
  const std::string a127(127, 'a');
  const std::string b300(300, 'b');
  // clang-format off
  const ReadCase cases[] = {
      {"empty file", "", {}},
      {"0x1A first", "\x1A" "AB\r\n", {}},
      {"last line without line end", "AB\r\nCD", {"AB\n", "CD"}},
      {"0x1A ends the text", "AB\x1A" "CD\r\n", {"AB"}},
      {"0x1A right after CR", "A\r\x1A" "B", {"A\r"}},
      {"126 characters arrive whole", a126 + "\r\n", {a126 + "\n"}},
      {"127 characters", a127 + "\r\n", {a127, "\n"}},
      {"300 characters", b300 + "\r\n",
       {b300.substr(0, 127), b300.substr(127, 127), b300.substr(254) + "\n"}},
      {"CR CR LF", "\r\r\n", {"\r\n"}},
      {"lone LF", "A\nB\n", {"A\n", "B\n"}},
      {"lone CR is a character", "A\rB\r\n", {"A\rB\n"}},
      {"CR as the last byte", "AB\r", {"AB\r"}},
      {"high bytes", "\x80\xFF\xE9\r\n", {"\x80\xFF\xE9\n"}},
      {"zero byte is kept by length", std::string("A\0B\r\n", 5),
       {std::string("A\0B\n", 4)}},
  };
  // clang-format on
  for (const ReadCase& c : cases) {
    EXPECT_EQ(read_pieces(c.bytes), c.pieces) << c.name;
    // The host may hand the bytes over in any chunks, a CR LF pair split
    // between two of them included.
    EXPECT_EQ(read_pieces(c.bytes, 1), c.pieces) << c.name << " (1-byte reads)";
  }
}

TEST(TextStreamTest, EndOfTextLastsUntilClose) {
  MemoryHost host;
  host.files["F"] =
      "A\r\n\x1A"
      "B\r\n";
  TextStream stream;
  ASSERT_EQ(open_for_reading(stream, host, "F"), 0);
  PieceBuffer line;
  EXPECT_EQ(read_piece(stream, line), kReadSome);
  EXPECT_FALSE(text_ended_at_mark(stream));
  EXPECT_EQ(read_piece(stream, line), kReadEnded);
  EXPECT_TRUE(text_ended_at_mark(stream));
  EXPECT_EQ(read_piece(stream, line), kReadEnded);
  close_file(stream);
  // The physical end is not the mark.
  host.files["G"] = "A\r\n";
  ASSERT_EQ(open_for_reading(stream, host, "G"), 0);
  while (read_piece(stream, line) == kReadSome) {
  }
  EXPECT_FALSE(text_ended_at_mark(stream));
  close_file(stream);
}

TEST(TextStreamTest, ReadErrorIsNotTheEnd) {
  MemoryHost host;
  host.files["F"] = "A\r\n";
  host.inject(kFailReads, "F");
  TextStream stream;
  ASSERT_EQ(open_for_reading(stream, host, "F"), 0);
  PieceBuffer line;
  EXPECT_EQ(read_piece(stream, line), kReadFailed);
  EXPECT_EQ(read_piece(stream, line), kReadFailed);
  EXPECT_EQ(close_file(stream), -1);
}

TEST(TextStreamTest, OpenFailuresGiveNoStream) {
  MemoryHost host;
  TextStream stream;
  EXPECT_EQ(open_for_reading(stream, host, "MISSING"), -1);
  EXPECT_FALSE(is_open(stream));
  host.inject(kRefuseWriteOpen, "RO");
  EXPECT_EQ(open_for_writing(stream, host, "RO"), -1);
  EXPECT_FALSE(is_open(stream));
}

TEST(TextStreamTest, WriteTurnsLineFeedsIntoCrLf) {
  MemoryHost host;
  host.files["F"] = "old text";
  TextStream stream;
  ASSERT_EQ(open_for_writing(stream, host, "F"), 0);
  EXPECT_EQ(host.files["F"], "");  // cut to length zero at once
  EXPECT_EQ(write_text(stream, "a\nb\n"), 0);
  EXPECT_EQ(write_text(stream, "c"), 0);
  EXPECT_EQ(write_text(stream, ""), 0);
  EXPECT_EQ(write_text(stream, "d\r\n"), 0);  // a CR stays a CR
  EXPECT_EQ(write_piece(stream, "\0e\n", 3), 0);
  EXPECT_EQ(close_file(stream), 0);
  EXPECT_EQ(host.files["F"], std::string("a\r\nb\r\ncd\r\r\n\0e\r\n", 15));
}

// Texts made of the bytes that matter to the streams (CR, LF, 0x1A, zero,
// a high byte) and plain letters, of every length up to 300, so that each
// of them falls at every place of a machine word and of a host read.
std::vector<std::string> mixed_texts() {
  const char alphabet[] = {'a', 'b', '\r', '\n', '\x1A', '\0', '\x80', 'c'};
  unsigned state = 12345;
  std::vector<std::string> texts;
  for (int length = 0; length <= 300; ++length) {
    for (int variant = 0; variant < 4; ++variant) {
      std::string text;
      for (int i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        // Mostly letters, as in real lines, with the special bytes between.
        unsigned pick = (state >> 16) % 24;
        text += pick < 8 ? alphabet[pick] : (char)('d' + pick % 8);
      }
      texts.push_back(text);
    }
  }
  return texts;
}

// The pieces of `bytes` as the reading rules give them, byte by byte.
std::vector<std::string> model_pieces(const std::string& bytes) {
  std::vector<std::string> pieces;
  std::string piece;
  for (size_t i = 0; i < bytes.size() && bytes[i] != '\x1A'; ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
      ++i;
    piece += bytes[i];
    if (piece.back() == '\n' || piece.size() == 127) {
      pieces.push_back(piece);
      piece.clear();
    }
  }
  if (!piece.empty())
    pieces.push_back(piece);
  return pieces;
}

TEST(TextStreamTest, ReadPieceMatchesTheRulesAtEveryPosition) {
  for (const std::string& text : mixed_texts()) {
    for (int chunk : {1, 5, 8, 13, 1 << 20})
      ASSERT_EQ(read_pieces(text, chunk), model_pieces(text))
          << "chunk " << chunk << ", length " << text.size();
  }
}

TEST(TextStreamTest, WritePieceMatchesTheRulesAtEveryPosition) {
  for (const std::string& text : mixed_texts()) {
    std::string expected;
    for (char byte : text) {
      if (byte == '\n')
        expected += '\r';
      expected += byte;
    }
    MemoryHost host;
    TextStream stream;
    ASSERT_EQ(open_for_writing(stream, host, "F"), 0);
    // Once from the start of a buffer, once from an odd place in it.
    write_piece(stream, text.data(), (int)text.size());
    write_piece(stream, "x", 1);
    write_piece(stream, text.data(), (int)text.size());
    ASSERT_EQ(close_file(stream), 0);
    ASSERT_EQ(host.files["F"], expected + "x" + expected)
        << "length " << text.size();
  }
}

TEST(TextStreamTest, CopyTextMatchesAPieceCopyAtEveryPosition) {
  for (const std::string& text : mixed_texts()) {
    std::string expected;
    for (const std::string& piece : model_pieces(text)) {
      for (char byte : piece) {
        if (byte == '\n')
          expected += '\r';
        expected += byte;
      }
    }
    for (int chunk : {1, 5, 8, 13, 1 << 20}) {
      MemoryHost host;
      host.read_chunk = chunk;
      host.files["IN"] = text;
      TextStream in, out;
      ASSERT_EQ(open_for_reading(in, host, "IN"), 0);
      ASSERT_EQ(open_for_writing(out, host, "OUT"), 0);
      ASSERT_EQ(copy_text(in, out), kCopyDone);
      PieceBuffer line;
      EXPECT_EQ(read_piece(in, line), kReadEnded);  // nothing is left
      close_file(in);
      ASSERT_EQ(close_file(out), 0);
      ASSERT_EQ(host.files["OUT"], expected)
          << "chunk " << chunk << ", length " << text.size();
    }
  }
}

// A writing stream with guard bytes behind it. A test sets every byte from
// the end of the stream's buffer to the end of the guard (padding between
// them included) before it writes, and finds them unchanged after.
struct GuardedStream {
  TextStream stream;
  char guard[16];
};
const char kGuardByte = '\x5A';

// The bytes from the end of the stream's buffer to the end of the guard.
std::string behind_buffer(GuardedStream& guarded) {
  const char* buffer_end =
      room_start(guarded.stream) + room_left(guarded.stream);
  const char* guard_end = guarded.guard + sizeof guarded.guard;
  return std::string(buffer_end, (size_t)(guard_end - buffer_end));
}

// A lone line feed becomes two bytes: the copy must never take more bytes
// than the writing buffer can hold once every one is doubled. Text that
// fills the room to its last byte with a lone LF there is where a room
// check that does not halve would write one byte past the buffer.
TEST(TextStreamTest, CopyTextStaysInsideTheWritingBuffer) {
  for (int held : {0, 1, kStreamBufferSize / 2, kStreamBufferSize - 2}) {
    const int room = kStreamBufferSize - held;
    const std::string header = std::string((size_t)room - 1, 'h') + "\n";
    MemoryHost host;
    host.files["IN"] = header + "REST\r\n";
    std::unique_ptr<GuardedStream> out(new GuardedStream);
    TextStream in;
    ASSERT_EQ(open_for_reading(in, host, "IN"), 0);
    ASSERT_EQ(open_for_writing(out->stream, host, "OUT"), 0);
    const std::string guard(behind_buffer(*out).size(), kGuardByte);
    memcpy(room_start(out->stream) + room_left(out->stream), guard.data(),
           guard.size());
    ASSERT_EQ(write_unchanged(out->stream, std::string(held, 'w').data(), held),
              0);
    EXPECT_EQ(copy_text(in, out->stream), kCopyDone);
    EXPECT_EQ(behind_buffer(*out), guard) << held << " bytes held";
    close_file(in);
    ASSERT_EQ(close_file(out->stream), 0);
    EXPECT_TRUE(host.files["OUT"] == std::string(held, 'w') +
                                         header.substr(0, room - 1) +
                                         "\r\nREST\r\n")
        << held << " bytes held";
  }
}

// A copy whose reads or whose writes fail, and what the copy gives.
struct CopyFaultCase {
  HostFault fault;
  const char* file;
  CopyStatus copied;
};
// clang-format off
const CopyFaultCase kCopyFaults[] = {
    {kFailReads, "IN", kCopyReadFailed},
    {kFailWrites, "OUT", kCopyWriteFailed},
};
// clang-format on

TEST(TextStreamTest, CopyTextReportsReadAndWriteFailures) {
  for (const CopyFaultCase& c : kCopyFaults) {
    MemoryHost host;
    host.files["IN"] =
        std::string(4 * kStreamBufferSize, 'x');  // more than one buffer
    host.inject(c.fault, c.file);
    TextStream in, out;
    ASSERT_EQ(open_for_reading(in, host, "IN"), 0);
    ASSERT_EQ(open_for_writing(out, host, "OUT"), 0);
    EXPECT_EQ(copy_text(in, out), c.copied) << c.file;
    close_file(in);
    int closed = close_file(out);
    if (c.fault == kFailWrites)
      EXPECT_EQ(closed, -1);
  }
}

TEST(TextStreamTest, ReservedRoomIsWrittenAsItStands) {
  MemoryHost host;
  TextStream stream;
  ASSERT_EQ(open_for_writing(stream, host, "F"), 0);
  ASSERT_EQ(write_piece(stream, std::string(kStreamBufferSize - 3, 'a').data(),
                        kStreamBufferSize - 3),
            0);
  // Five bytes do not fit behind what is held: it goes to the host first.
  char* room = reserve_bytes(stream, 5);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(host.files["F"].size(), (size_t)kStreamBufferSize - 3);
  memcpy(room, "b\n\r\nZ", 5);
  commit_bytes(stream, room + 4);  // the Z is not taken
  EXPECT_EQ(close_file(stream), 0);
  EXPECT_EQ(host.files["F"],
            std::string(kStreamBufferSize - 3, 'a') + "b\n\r\n");
  // After a failed write there is no room.
  host.inject(kFailWrites, "G");
  ASSERT_EQ(open_for_writing(stream, host, "G"), 0);
  write_text(stream, "x");
  EXPECT_EQ(flush_stream(stream), -1);
  EXPECT_EQ(reserve_bytes(stream, 1), nullptr);
  close_file(stream);
}

// The reading window: the unread bytes stay together when more is read,
// so a line begun near the buffer's end lies in one stretch of memory.
TEST(TextStreamTest, ReadMoreKeepsTheUnreadBytesTogether) {
  MemoryHost host;
  host.read_chunk = 5;
  host.files["F"] = "abcdefghij\x1Akl";
  TextStream stream;
  ASSERT_EQ(open_for_reading(stream, host, "F"), 0);
  ASSERT_EQ(read_more(stream), kReadSome);
  ASSERT_EQ(std::string(unread_bytes(stream), unread_count(stream)), "abcde");
  take_bytes(stream, 3);
  EXPECT_EQ(unread_offset(stream), 3);
  ASSERT_EQ(read_more(stream), kReadSome);
  EXPECT_EQ(std::string(unread_bytes(stream), unread_count(stream)), "defghij");
  EXPECT_EQ(unread_offset(stream), 3);
  take_bytes(stream, 7);
  // The window shows a 0x1A like any byte; the reader that meets it ends
  // the text, and nothing more is delivered.
  ASSERT_EQ(read_more(stream), kReadSome);
  ASSERT_EQ(*unread_bytes(stream), '\x1A');
  end_text_at_mark(stream);
  EXPECT_TRUE(text_ended_at_mark(stream));
  EXPECT_EQ(unread_count(stream), 0);
  EXPECT_EQ(read_more(stream), kReadEnded);
  PieceBuffer piece;
  EXPECT_EQ(read_piece(stream, piece), kReadEnded);
  EXPECT_EQ(close_file(stream), 0);

  host.inject(kFailReads, "F");
  ASSERT_EQ(open_for_reading(stream, host, "F"), 0);
  EXPECT_EQ(read_more(stream), kReadFailed);
  EXPECT_TRUE(stream_failed(stream));
  EXPECT_EQ(read_more(stream), kReadFailed);
  EXPECT_EQ(close_file(stream), -1);
}

// A direct write goes to the host behind the held text, in its own call.
TEST(TextStreamTest, WriteDirectGoesBehindTheHeldText) {
  MemoryHost host;
  TextStream stream;
  ASSERT_EQ(open_for_writing(stream, host, "F"), 0);
  ASSERT_EQ(write_text(stream, "held\n"), 0);
  ASSERT_EQ(write_direct(stream, "as\nis\x1A", 6), 0);
  EXPECT_EQ(host.files["F"], "held\r\nas\nis\x1A");
  EXPECT_EQ(bytes_moved(stream), 12);
  EXPECT_EQ(close_file(stream), 0);
  EXPECT_EQ(bytes_moved(stream), 12);  // kept after the close

  host.inject(kFailWrites, "G");
  ASSERT_EQ(open_for_writing(stream, host, "G"), 0);
  EXPECT_EQ(write_direct(stream, "x", 1), -1);
  EXPECT_EQ(write_direct(stream, "", 0), -1);  // the failure lasts
  EXPECT_EQ(close_file(stream), -1);
}

TEST(TextStreamTest, CopyUnchangedKeepsEveryByte) {
  const std::string text = bytes(
                               "a\nb\r\nc\rd\x1A"
                               "e\0f") +
                           std::string(3 * kStreamBufferSize, 'g') + "\n";
  for (int chunk : {7, 1 << 20}) {
    MemoryHost host;
    host.read_chunk = chunk;
    host.files["IN"] = text;
    TextStream in, out;
    ASSERT_EQ(open_for_reading(in, host, "IN"), 0);
    ASSERT_EQ(open_for_writing(out, host, "OUT"), 0);
    ASSERT_EQ(write_text(out, "held\n"), 0);
    ASSERT_EQ(copy_unchanged(in, out), kCopyDone);
    close_file(in);
    ASSERT_EQ(close_file(out), 0);
    EXPECT_TRUE(host.files["OUT"] == "held\r\n" + text) << "chunk " << chunk;
  }
  for (const CopyFaultCase& c : kCopyFaults) {
    MemoryHost host;
    host.files["IN"] = text;
    host.inject(c.fault, c.file);
    TextStream in, out;
    ASSERT_EQ(open_for_reading(in, host, "IN"), 0);
    ASSERT_EQ(open_for_writing(out, host, "OUT"), 0);
    EXPECT_EQ(copy_unchanged(in, out), c.copied) << c.file;
    close_file(in);
    close_file(out);
  }
}

TEST(TextStreamTest, WritesAreBufferedNotOnePerPiece) {
  MemoryHost host;
  TextStream stream;
  ASSERT_EQ(open_for_writing(stream, host, "F"), 0);
  for (int i = 0; i < 1000; ++i)
    write_text(stream, "line\n");
  EXPECT_EQ(host.files["F"], "");  // still held
  EXPECT_EQ(close_file(stream), 0);
  EXPECT_EQ(host.files["F"].size(), 6000u);
}

TEST(TextStreamTest, CopyReproducesTheText) {
  const std::string long_line(300, 'x');
  const std::string original =
      "one\r\n" + long_line + "\r\n\r\nlone\rCR\r\n\x80\xFFlast";
  MemoryHost host;
  host.read_chunk = 7;
  host.files["IN"] = original +
                     "\x1A"
                     "gone";
  TextStream in, out;
  ASSERT_EQ(open_for_reading(in, host, "IN"), 0);
  ASSERT_EQ(open_for_writing(out, host, "OUT"), 0);
  PieceBuffer line;
  while (read_piece(in, line) == kReadSome)
    write_piece(out, line.text, line.length);
  close_file(in);
  EXPECT_EQ(close_file(out), 0);
  EXPECT_EQ(host.files["OUT"], original);
  // A file written and closed reads back exactly as written.
  EXPECT_EQ(read_pieces(host.files["OUT"]), read_pieces(original));
}

TEST(TextStreamTest, WriteFailureIsReportedByTheClose) {
  MemoryHost host;
  host.inject(kFailWrites, "F");
  TextStream stream;
  ASSERT_EQ(open_for_writing(stream, host, "F"), 0);
  EXPECT_EQ(write_text(stream, "held\n"), 0);  // not yet handed to the host
  EXPECT_EQ(close_file(stream), -1);
  EXPECT_FALSE(is_open(stream));
}

TEST(TextStreamTest, WriteFailureIsStickyOnceSeen) {
  MemoryHost host;
  host.inject(kFailWrites, "F");
  TextStream stream;
  ASSERT_EQ(open_for_writing(stream, host, "F"), 0);
  std::string big(kStreamBufferSize, 'x');
  EXPECT_EQ(write_piece(stream, big.data(), (int)big.size()), -1);
  EXPECT_EQ(write_text(stream, "more"), -1);
  EXPECT_EQ(close_file(stream), -1);
}

TEST(TextStreamTest, CloseFailureIsReported) {
  MemoryHost host;
  host.inject(kFailCloses, "F");
  TextStream stream;
  ASSERT_EQ(open_for_writing(stream, host, "F"), 0);
  write_text(stream, "x\n");
  EXPECT_EQ(close_file(stream), -1);
  EXPECT_EQ(host.files["F"], "x\r\n");
  EXPECT_FALSE(is_open(stream));
}

TEST(TextStreamTest, DeleteFile) {
  MemoryHost host;
  host.files["F"] = "";
  EXPECT_EQ(delete_file(host, "F"), 0);
  EXPECT_EQ(delete_file(host, "F"), -1);
}

TEST(TextStreamTest, PrintMessageAddsNothing) {
  MemoryHost host;
  TextStream console;
  open_console(console, host);
  print_message(console, "file not found .. %s", "C:\\DIR\\%d.TXT");
  EXPECT_EQ(host.console, "file not found .. C:\\DIR\\%d.TXT");  // out at once
  print_message(console, "x %s", "");
  EXPECT_EQ(host.console, "file not found .. C:\\DIR\\%d.TXTx ");
}

}  // namespace
