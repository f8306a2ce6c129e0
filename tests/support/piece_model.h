// The plain reading of pieces, a byte at a time through the stream's
// reading window: the rules of dos_text.h and nothing else, for the tests
// to hold take_piece and read_piece against. It reads from the host only
// when no unread byte is left, a whole buffer at a time.
#ifndef CMD2SCR_TESTS_SUPPORT_PIECE_MODEL_H_
#define CMD2SCR_TESTS_SUPPORT_PIECE_MODEL_H_

#include "dostext/text_stream.h"

const int kModelEndOfText = -1;
const int kModelReadError = -2;

// The next byte of the file's text without taking it: 0..255,
// kModelEndOfText (the physical end, or a 0x1A, after which nothing more is
// delivered) or kModelReadError.
inline int model_peek_byte(TextStream& stream) {
  if (unread_count(stream) == 0) {
    ReadStatus read = read_more(stream);
    if (read != kReadSome)
      return read == kReadFailed ? kModelReadError : kModelEndOfText;
  }
  char byte = *unread_bytes(stream);
  if (byte == kEndOfFileMark) {
    end_text_at_mark(stream);
    return kModelEndOfText;
  }
  return (unsigned char)byte;
}

// read_piece by the plain rules: up to kMaxPieceLength characters, the
// last a line feed when the line ended, CR LF taken as one line feed, and a
// terminating zero.
inline ReadStatus model_read_piece(TextStream& stream, PieceBuffer& piece) {
  int count = 0;
  while (count < kMaxPieceLength) {
    int byte = model_peek_byte(stream);
    if (byte == kModelReadError)
      return kReadFailed;
    if (byte == kModelEndOfText)
      break;
    take_bytes(stream, 1);
    if (byte == '\r') {
      // A CR ends a line only together with the LF right behind it, which
      // may lie in the next buffer; anything else leaves it a character.
      int next = model_peek_byte(stream);
      if (next == kModelReadError)
        return kReadFailed;
      if (next == '\n') {
        take_bytes(stream, 1);
        byte = '\n';
      }
    }
    piece.text[count++] = (char)byte;
    if (byte == '\n')
      break;
  }
  piece.text[count] = 0;
  piece.length = count;
  return count > 0 ? kReadSome : kReadEnded;
}

#endif  // CMD2SCR_TESTS_SUPPORT_PIECE_MODEL_H_
