// The copy loop: it hands the unread bytes of the reading stream to the
// copy's line policy, which takes what it can and writes it, then reads
// more behind what is left, until the policy's text or the file ends.
// Copying as DOS text has a fast path: copy_to_copy_stop (scan_kernels.h:
// bytes on DOS, 4-byte words on 32-bit Windows, SSE2 on x86-64) moves
// every byte up to a lone line feed or a 0x1A in the pass that looks for
// them. bench/instruction_budget holds it (CI fails when a count grows).
#include "dostext/text_copy.h"

#include "dostext/line_filter.h"
#include "dostext/scan_kernels.h"

namespace {

enum LinePolicy { kCopyAsDosText, kCopyUnchanged, kLeaveOutMarkedLines };

// The state of one copy.
struct LineCopy {
  TextStream* from;
  TextStream* to;
  LinePolicy policy;
  bool after_cr;      // kCopyAsDosText: the last byte taken was a CR
  LineFilter filter;  // kLeaveOutMarkedLines
};

// Copies the unread bytes of `from` as DOS text (dos_text.h): a lone line
// feed as CR LF, up to a 0x1A, which ends the text.
CopyStatus copy_buffered_text(LineCopy& copy, bool* text_ended) {
  TextStream& from = *copy.from;
  TextStream& to = *copy.to;
  if (stream_failed(to))
    return kCopyWriteFailed;
  const char* bytes = unread_bytes(from);
  int n = unread_count(from);
  int i = 0;
  bool cr_before = copy.after_cr;  // the byte before bytes[i] is a CR
  CopyStatus status = kCopyDone;
  while (i < n) {
    int room = room_left(to);
    if (room < 2) {
      if (flush_stream(to) != 0) {
        status = kCopyWriteFailed;
        break;
      }
      continue;
    }
    // The bytes whose copy fits even if every one became CR LF.
    int end = n - i < room / 2 ? n : i + room / 2;
    char* out = room_start(to);
    const char* stop =
        Scan::copy_to_copy_stop(out, bytes + i, bytes + end, cr_before);
    int plain = (int)(stop - (bytes + i));
    out += plain;
    if (plain > 0)
      cr_before = stop[-1] == '\r';
    i += plain;
    if (i < end && *stop == kEndOfFileMark) {
      commit_bytes(to, out);
      copy.after_cr = cr_before;
      end_text_at_mark(from);
      *text_ended = true;
      return kCopyDone;
    }
    if (i < end) {  // a line feed without a CR
      out = put_crlf_line_ends(out, stop, 1);
      cr_before = false;
      ++i;
    }
    commit_bytes(to, out);
  }
  copy.after_cr = cr_before;
  take_bytes(from, i);
  return status;
}

// Hands the unread bytes of `from` to the host as they are.
CopyStatus copy_buffered_unchanged(LineCopy& copy) {
  int count = unread_count(*copy.from);
  if (write_direct(*copy.to, unread_bytes(*copy.from), count) != 0)
    return kCopyWriteFailed;
  take_bytes(*copy.from, count);
  return kCopyDone;
}

// Takes what the policy can of the unread bytes. `file_ended` tells that
// no more will come; `*text_ended` is set when the copy is complete before.
CopyStatus copy_buffered(LineCopy& copy, bool file_ended, bool* text_ended) {
  switch (copy.policy) {
    case kCopyAsDosText: return copy_buffered_text(copy, text_ended);
    case kCopyUnchanged: return copy_buffered_unchanged(copy);
    case kLeaveOutMarkedLines:
      return filter_buffered_lines(copy.filter, file_ended, text_ended);
  }
  return kCopyDone;
}

CopyStatus run_copy(LineCopy& copy) {
  bool file_ended = false;
  for (;;) {
    bool text_ended = false;
    CopyStatus status = copy_buffered(copy, file_ended, &text_ended);
    if (status != kCopyDone || text_ended || file_ended)
      return status;
    // The "-ATO" run holds interrupts and looks for one between buffers.
    if (copy.policy == kLeaveOutMarkedLines &&
        stream_host(*copy.from).interrupted() == 1)
      return kCopyInterrupted;
    ReadStatus read = read_more(*copy.from);
    if (read == kReadFailed)
      return kCopyReadFailed;
    file_ended = read == kReadEnded;
  }
}

}  // namespace

CopyStatus copy_text(TextStream& from, TextStream& to) {
  // A CR LF pair stays as it is; only a line feed without a CR before it
  // gains one. A CR at the end of the file stays a CR.
  LineCopy copy;
  copy.from = &from;
  copy.to = &to;
  copy.policy = kCopyAsDosText;
  copy.after_cr = false;
  return run_copy(copy);
}

CopyStatus copy_unchanged(TextStream& from, TextStream& to) {
  LineCopy copy;
  copy.from = &from;
  copy.to = &to;
  copy.policy = kCopyUnchanged;
  return run_copy(copy);
}

CopyStatus copy_unmarked_lines(TextStream& from, TextStream& to,
                               TextStream& look_ahead, const char* name) {
  LineCopy copy;
  copy.from = &from;
  copy.to = &to;
  copy.policy = kLeaveOutMarkedLines;
  start_line_filter(copy.filter, from, to, look_ahead, name);
  return run_copy(copy);
}
