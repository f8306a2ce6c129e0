#include "cmd2chk/line_views.h"

#include "cmd2chk/script_capture.h"
#include "dostext/dos_text.h"
#include "dostext/text_stream.h"
#include "translate/tokenizer.h"
#include "translate/translator.h"

namespace {

// A Host that gives one text, the command file, to a reading stream; every
// other call refuses. The stream then reads it as it reads a file.
class TextSource : public Host {
 public:
  TextSource(const char* text, int length)
      : text_(text), length_(length), offset_(0) {}

  HostHandle open_existing(const char*, OpenWait) override {
    offset_ = 0;
    return kSourceHandle;
  }
  int read_bytes(HostHandle, char* buffer, int capacity) override {
    int count = length_ - offset_ < capacity ? length_ - offset_ : capacity;
    for (int i = 0; i < count; ++i)
      buffer[i] = text_[offset_ + i];
    offset_ += count;
    return count;
  }
  int close_handle(HostHandle) override { return 0; }
  HostHandle create_truncate(const char*, OpenWait) override {
    return kNoHandle;
  }
  int write_bytes(HostHandle, const char*, int) override { return -1; }
  int delete_name(const char*) override { return -1; }
  int same_file(const char*, const char*) override { return 0; }
  HostHandle console_output() override { return kNoHandle; }
  int is_disk_file(HostHandle) override { return 1; }

 private:
  static const HostHandle kSourceHandle = 1;
  const char* text_;
  int length_;
  int offset_;
};

// The buffers of one reading: two streams' worth, too large for some
// stacks. Plain data, so a static one needs no construction.
struct ViewBuffers {
  TextStream command;
  TextStream work;
  CommandFields fields;
  CaptureBuffer script;
};

// One reading: its buffers and the capture that the translator writes to.
struct Viewer {
  ViewBuffers& buffers;
  ScriptCapture capture;
};

// Stores the runs of `fields` that stand in the piece, in stored order:
// the bytes the tokenizer put in each field, where they stand.
void add_runs(const CommandFields& fields, LineViews& views, PieceView& piece) {
  piece.first_run = views.run_count;
  for (int i = 0; i < fields.run_count; ++i) {
    const FieldRun& run = fields.runs[i];
    if (run.start >= kOwnRunStart)
      continue;  // bytes of the record's own, not of the piece
    if (views.run_count < views.run_capacity) {
      FieldRunView& view = views.runs[views.run_count];
      view.tag = run.tag;
      view.start = run.start;
      view.length = run_length(run);
    }
    ++views.run_count;
  }
  piece.run_count = views.run_count - piece.first_run;
}

// Translates the split piece into the capture and appends what it wrote to
// the views' script. Gives the translator's result, or -1 when the capture
// could not take it.
int translate_captured(Viewer& viewer, LineViews& views, PieceView& piece) {
  ViewBuffers& buffers = viewer.buffers;
  CaptureBuffer& script = buffers.script;
  viewer.capture.target = &script;
  clear_capture(script);
  open_for_writing(buffers.work, viewer.capture, "script");
  TranslateResult translated = translate_line(buffers.fields, buffers.work);
  if (close_file(buffers.work) != 0)
    return -1;
  piece.script_start = views.script_count;
  piece.script_length = script.count;
  for (int i = 0; i < script.count; ++i) {
    if (views.script_count + i < views.script_capacity)
      views.script[views.script_count + i] = script.bytes[i];
  }
  views.script_count += script.count;
  return translated;
}

void start_piece(PieceView& piece, int start, const PieceSpan& span, int line,
                 int script_at) {
  piece.start = start;
  piece.characters = span.length;
  piece.text_length = piece_text_length(span.text, span.length);
  piece.line = line;
  piece.flags = span.ends_line ? kPieceEndsLine : 0;
  piece.hyphen_at = -1;
  piece.ignored_at = -1;
  piece.first_run = 0;
  piece.run_count = 0;
  piece.script_start = script_at;
  piece.script_length = 0;
}

}  // namespace

ViewStatus view_pieces(const char* text, int length, LineViews& views) {
  static ViewBuffers buffers;  // kept off the stack
  Viewer viewer = {buffers, ScriptCapture()};
  TextSource source(text, length);
  views.piece_count = 0;
  views.run_count = 0;
  views.script_count = 0;
  TextStream& command = buffers.command;
  CommandFields& fields = buffers.fields;
  init_stream(command);
  init_stream(buffers.work);
  clear_fields(fields);
  open_for_reading(command, source, "command");
  ViewStatus status = kViewsDone;
  bool ended = false;
  int line = 1;
  int start = 0;
  PieceSpan span;
  while (take_piece(command, span) == kReadSome) {
    PieceView piece;
    start_piece(piece, start, span, line, views.script_count);
    int next = (int)unread_offset(command);
    piece.length = next - start;
    start = next;
    if (span.ends_line)
      ++line;
    if (ended) {
      piece.flags |= kPieceAfterEnd;
    } else if (tokenize_piece(span.text, span.length, fields) == kLineIgnored) {
      piece.flags |= kPieceIgnored;
      piece.ignored_at = fields.ignored_at;
      add_runs(fields, views, piece);
    } else {
      piece.hyphen_at = fields.hyphen_at;
      add_runs(fields, views, piece);  // before the translator
                                       // renames a command word
      int translated = translate_captured(viewer, views, piece);
      if (translated < 0)
        status = kViewsCaptureFull;
      if (translated == kTranslatedEnd) {
        piece.flags |= kPieceEndCommand;
        ended = true;
      }
    }
    if (views.piece_count < views.piece_capacity)
      views.pieces[views.piece_count] = piece;
    ++views.piece_count;
  }
  close_file(command);
  return status;
}

// The web page's call: the same, for a caller that has no structs. The
// counts go to `counts` (pieces, runs, script bytes); gives view_pieces'
// status.
extern "C" int web_view_pieces(const char* text, int length, PieceView* pieces,
                               int piece_capacity, FieldRunView* runs,
                               int run_capacity, char* script,
                               int script_capacity, int* counts) {
  LineViews views = {pieces, piece_capacity,  0, runs, run_capacity, 0,
                     script, script_capacity, 0};
  ViewStatus status = view_pieces(text, length, views);
  counts[0] = views.piece_count;
  counts[1] = views.run_count;
  counts[2] = views.script_count;
  return status;
}
