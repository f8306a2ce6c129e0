// The conversion's loop over the pieces of a command file: each piece
// taken where it stands in the command stream's buffer (take_piece), split
// (tokenize_piece) and translated into the work stream (translate_line),
// all inline, so that no call and no saving of registers is paid per
// piece. With the common lines (common_lines.h, x86-64) the lines in
// front of each piece that need no special care go in one pass; the tests
// run both forms and compare them.
#ifndef CMD2SCR_TRANSLATE_SCRIPT_BODY_H_
#define CMD2SCR_TRANSLATE_SCRIPT_BODY_H_

#include "dostext/text_stream.h"
#include "translate/common_lines.h"
#include "translate/hot_inline.h"
#include "translate/tokenizer.h"
#include "translate/translator.h"

// How the loop ended.
enum BodyEnd {
  kBodyDone,         // the text ended, or an end command was translated
  kBodyReadFailed,   // the command stream failed
  kBodyWriteFailed,  // the work stream failed
};

// Whether the build takes the common lines in one pass.
#if defined(CMD2SCR_COMMON_LINES)
const bool kTakesCommonLines = true;
#else
const bool kTakesCommonLines = false;
#endif

// Translates every piece of `command` up to the first end command into
// `work`, through `fields`; with `common_lines` (ignored where the build
// has no such path) the common lines in one pass. A full disk ends the
// loop as soon as it shows, not after the whole file.
HOT_INLINE BodyEnd translate_pieces(TextStream& command, CommandFields& fields,
                                    TextStream& work, bool common_lines) {
  for (;;) {
#if defined(CMD2SCR_COMMON_LINES)
    if (common_lines)
      common_lines::convert_common_lines(command, work);
#else
    (void)common_lines;
#endif
    PieceSpan piece;
    ReadStatus status = take_piece(command, piece);
    if (status == kReadFailed)
      return kBodyReadFailed;
    if (status == kReadEnded)
      return kBodyDone;
    if (tokenize_piece(piece.text, piece.length, fields) == kLineIgnored)
      continue;
    TranslateResult translated = translate_line(fields, work);
    if (stream_failed(work))
      return kBodyWriteFailed;
    if (translated == kTranslatedEnd)
      return kBodyDone;
  }
}

#endif  // CMD2SCR_TRANSLATE_SCRIPT_BODY_H_
