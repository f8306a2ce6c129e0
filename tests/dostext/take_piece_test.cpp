// take_piece, which finds each piece where it stands in the reading
// buffer, and read_piece, which copies it out, against the plain reading a
// byte at a time (piece_model.h): the same pieces, the same reads from the
// host, in the same order and of the same sizes, and the same end.
#include "dostext/text_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_host.h"
#include "piece_model.h"

namespace {

// A MemoryHost that notes the size of every read asked for.
class ReadLoggingHost : public MemoryHost {
 public:
  std::vector<int> requests;
  int read_bytes(HostHandle handle, char* buffer, int capacity) override {
    requests.push_back(capacity);
    return MemoryHost::read_bytes(handle, buffer, capacity);
  }
};

// The three readers of pieces.
enum Reader { kTakePiece, kReadPiece, kModel };

// What a reader saw of a file: each piece as read_piece gives it, with
// the bytes taken from the host after it, then how the reading ended.
struct Reading {
  std::vector<std::string> pieces;
  std::vector<FileLength> moved;
  std::vector<int> requests;
  ReadStatus last = kReadSome;
  bool at_mark = false;
  bool operator==(const Reading& other) const {
    return pieces == other.pieces && moved == other.moved &&
           requests == other.requests && last == other.last &&
           at_mark == other.at_mark;
  }
};

void PrintTo(const Reading& reading, std::ostream* out) {
  *out << reading.pieces.size() << " pieces, "
       << ::testing::PrintToString(reading.pieces) << ", moved "
       << ::testing::PrintToString(reading.moved) << ", reads "
       << ::testing::PrintToString(reading.requests) << ", end " << reading.last
       << (reading.at_mark ? " at the mark" : "");
}

Reading read_file(const std::string& bytes, int chunk, Reader reader,
                  bool fail) {
  ReadLoggingHost host;
  host.read_chunk = chunk;
  host.files["F"] = bytes;
  TextStream stream;
  EXPECT_EQ(open_for_reading(stream, host, "F"), 0);
  if (fail)
    host.inject(kFailReads, "F");
  Reading reading;
  for (;;) {
    std::string piece;
    if (reader == kTakePiece) {
      PieceSpan span;
      reading.last = take_piece(stream, span);
      if (reading.last != kReadSome)
        break;
      piece.assign(span.text, (size_t)span.length);
      if (span.ends_line)
        piece += '\n';
    } else {
      PieceBuffer buffer;
      reading.last = reader == kReadPiece ? read_piece(stream, buffer)
                                          : model_read_piece(stream, buffer);
      if (reading.last != kReadSome)
        break;
      piece.assign(buffer.text, (size_t)buffer.length);
    }
    reading.pieces.push_back(piece);
    reading.moved.push_back(bytes_moved(stream));
  }
  // The end lasts.
  PieceSpan span;
  EXPECT_EQ(take_piece(stream, span), reading.last);
  reading.at_mark = text_ended_at_mark(stream);
  reading.requests = host.requests;
  close_file(stream);
  return reading;
}

// Lines of every shape that matters to the cut into pieces: CR LF, a lone
// LF, lone CRs (also as a piece's 127th character and as the file's last
// byte), CR CR LF, 0x1A, zero bytes, lines of 126, 127 and 128
// characters and longer.
std::vector<std::string> texts() {
  std::vector<std::string> out = {
      "",
      "\x1A",
      "A",
      "AB\r",
      "\r",
      "\r\n",
      "\n",
      "A\r\x1A"
      "B",
      std::string(126, 'a') + "\r\n",
      std::string(127, 'a') + "\r\n",
      std::string(126, 'a') + "\r" + "\r\n",
      std::string(126, 'a') + "\rX",
      std::string(126, 'a') + "\r",
      std::string(300, 'b'),
      std::string(128, 'c') + "\n" + std::string(127, 'd') + "\r",
  };
  const char alphabet[] = "\r\n\x1A\0 x#;";
  unsigned state = 7;
  for (int round = 0; round < 400; ++round) {
    std::string text;
    int length = (int)(state % 700);
    for (int i = 0; i < length; ++i) {
      state = state * 1103515245u + 12345u;
      unsigned pick = (state >> 16) % 40;
      // Now and then a long run of letters, so that pieces are cut.
      if (pick == 39)
        text += std::string(100 + (state >> 8) % 60, 'L');
      else
        text += pick < 8 ? alphabet[pick] : (char)('a' + pick % 26);
    }
    out.push_back(text);
  }
  return out;
}

TEST(TakePieceTest, GivesWhatThePlainReadingGivesWithTheSameReads) {
  for (const std::string& text : texts()) {
    for (int chunk : {1, 2, 3, 5, 8, 13, 127, 128, 129, 1 << 20}) {
      Reading model = read_file(text, chunk, kModel, false);
      ASSERT_EQ(read_file(text, chunk, kTakePiece, false), model)
          << "take_piece, text " << ::testing::PrintToString(text) << ", chunk "
          << chunk;
      ASSERT_EQ(read_file(text, chunk, kReadPiece, false), model)
          << "read_piece, text " << ::testing::PrintToString(text) << ", chunk "
          << chunk;
    }
  }
}

TEST(TakePieceTest, ReadErrorEndsTheTextAsThePlainReadingDoes) {
  for (const std::string& text :
       {std::string("AB\r\nCD\r\n"), std::string(200, 'x')}) {
    Reading model = read_file(text, 3, kModel, true);
    EXPECT_EQ(read_file(text, 3, kTakePiece, true), model);
    EXPECT_EQ(read_file(text, 3, kReadPiece, true), model);
  }
}

// A piece that runs past what was read keeps its start in front of a
// whole read: the file is read in reads of kStreamBufferSize.
TEST(TakePieceTest, PieceAcrossAReadStaysWhole) {
  std::string text(kStreamBufferSize - 3, 'a');
  text += "\r\nMAIL X\r\n";
  text += std::string(kStreamBufferSize - 12, 'b') + "\r\nEND";
  Reading taken = read_file(text, 1 << 30, kTakePiece, false);
  EXPECT_EQ(taken, read_file(text, 1 << 30, kModel, false));
  for (int request : taken.requests)
    EXPECT_EQ(request, kStreamBufferSize);
}

}  // namespace
