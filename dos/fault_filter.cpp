// A fault filter in front of INT 21h, linked only into the test build of
// the .COM program (FAULTCMD.COM). DOSBox neither raises critical errors
// nor lets a test press Ctrl-C, and its disks never fail; the filter makes
// each of these happen at one chosen file call, so that the tests can show
// what the program does about it.
//
// Its order stands at the start of the command tail, before the tool's own
// arguments: "@KN", with K one of
//   O R W C D S  the N-th open (or create), read, write, close, delete or
//              seek fails with a DOS error code;
//   E          at the N-th file call of any kind, the program's critical-
//              error handler is called as DOS calls it, with Fail, Retry
//              and Ignore allowed, and its answer is obeyed;
//   I          the same, with only Retry and Ignore allowed;
//   B          a Ctrl-C comes at the N-th file call: INT 23h is called, and
//              the call is then made, as DOS does after a handler's IRET;
//   L          the N-th write is answered as done with all its bytes and
//              never made: a disk that loses it, as DOSBox's full disk
//              does;
//   F          the disk fills at the N-th write, as DOS reports a full
//              disk: that write takes half of its bytes (none of one
//              byte), and every later write to a file that the program
//              opened takes none, each with no error (standard output is
//              taken to go elsewhere, and still takes every byte);
//   Q          nothing is hit: the run only counts its calls;
//   J          nothing is hit, but the filter plays a Japanese DOS: it
//              gives a Shift-JIS lead-byte table (function 6300h) and
//              forms no full names (function 60h fails), so that the name
//              comparison rests on the table alone;
//   P          nothing is hit, but standard output is taken for a
//              printer: function 4400h on handle 1 gives the device word
//              of a device without the console bits, wherever the output
//              goes.
// When the program ends, the filter writes FAULT.TXT in the current
// directory: "hit K M NAME" for the call it hit (K the kind of call, M "r"
// or "w" for the way the file was opened (an open with write access is
// "w", whether it creates the file or not), "c" for standard output, "d"
// for a delete), "count ALL O R W C D S", "deleted N" (deletes that DOS
// made), "unclosed N" (handles that an open gave the program, which it
// never asked to close: a close that failed counts as asked), and "abort"
// when the handler's answer had DOS end the program.
//
// The filter passes every other service straight to DOS, and any call that
// does not come from the program's own stack (SS is not CS).
#include <stddef.h>

namespace {

// The registers as the filter's entry saved them (PUSHAD, then ES and DS
// below it), and the frame of the INT 21h itself.
struct FilterFrame {
  unsigned long edi, esi, ebp, esp, ebx, edx, ecx, eax;
  unsigned short es, ds;
  unsigned short ip, cs, flags;
};

const unsigned short kCarry = 0x0001;
// The first five handles are DOS's standard handles, open from the start,
// which neither program closes, so an open gives 5 or more, the lowest
// free one. Neither program holds more than three files open at once
// (the in-memory tests check it), and the filter's record is written
// after theirs are closed or abandoned: handles from 13 on (of the 20 a
// program's table holds) never come, and the table below leaves them out
// for the room, which FAULTCHK.COM's stack feels.
const int kFirstOpenedHandle = 5;
const int kMaxHandles = 13;
// The names it reports: the sweeps name 8.3 files in the current folder
// (at most 12 bytes), and a longer name is cut. The room matters:
// FAULTCHK.COM must keep its 4 KiB of stack.
const int kNameSize = 13;

enum CallKind { kOpen, kRead, kWrite, kClose, kDelete, kSeek, kKinds };
const char kKindLetters[] = "ORWCDS";

struct Order {
  char letter;  // 0 when nothing is ordered
  int number;
};

struct HandleName {
  char mode;  // 'r' or 'w'; 0 for a handle the filter did not see opened
  bool open;  // given to the program, which has not asked to close it
  char name[kNameSize];
};

struct FilterState {
  Order order;
  int calls;  // file calls of any kind so far
  int counts[kKinds];
  int deletes_done;
  bool hit;
  char hit_kind;
  char hit_mode;
  char hit_name[kNameSize];
  bool aborted;
  bool disk_full;  // the 'F' order's write has come
  HandleName handles[kMaxHandles - kFirstOpenedHandle];
};

FilterState state;

// The entry of `handle` in the table, or null for a handle no open gives.
// Not inlined: its four callers share it, which FAULTCHK.COM's stack feels.
__attribute__((noinline)) HandleName* opened_entry(unsigned short handle) {
  if (handle < kFirstOpenedHandle || handle >= kMaxHandles)
    return nullptr;
  return &state.handles[handle - kFirstOpenedHandle];
}

}  // namespace

// The vector of DOS's own INT 21h, offset then segment, and the answer of
// fault_filter_decide for the entry code: 0 to chain to DOS, 1 to return.
extern "C" unsigned short fault_old_int21[2];
extern "C" unsigned char fault_decision;

// The filter's entry, in the asm block below.
extern "C" void fault_filter_isr();

asm(R"(
        .text
        .globl  fault_filter_isr
fault_filter_isr:
        pushw   %ax
        pushw   %bx
        movw    %ss, %ax
        movw    %cs, %bx
        cmpw    %ax, %bx
        popw    %bx
        popw    %ax
        jne     1f
        pushw   %ds
        pushw   %es
        pushal
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movzwl  %sp, %eax
        pushl   %eax
        calll   fault_filter_decide
        addw    $4, %sp
        movb    %al, %cs:fault_decision
        popal
        popw    %es
        popw    %ds
        cmpb    $0, %cs:fault_decision
        je      1f
        iretw
1:      ljmpw   *%cs:fault_old_int21

        .section .bss.fault_filter, "aw", @nobits
        .globl  fault_old_int21, fault_decision
fault_old_int21:
        .word   0, 0
fault_decision:
        .byte   0
        .text
)");

namespace {

// The kind of file call of an INT 21h service, or -1 for any other.
int kind_of(unsigned char service) {
  switch (service) {
    case 0x3C:
    case 0x3D: return kOpen;
    case 0x3F: return kRead;
    case 0x40: return kWrite;
    case 0x3E: return kClose;
    case 0x41: return kDelete;
    case 0x42: return kSeek;
    default: return -1;
  }
}

// Calls DOS itself, past the filter. Gives true when the carry is clear.
bool call_dos_direct(unsigned short& ax, unsigned short& bx, unsigned short& cx,
                     unsigned short& dx, unsigned short si, unsigned short di) {
  bool carry;
  asm volatile(
      "pushfw\n\t"
      "lcallw *%%cs:fault_old_int21"
      : "=@ccc"(carry), "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx)
      : "S"(si), "D"(di)
      : "memory");
  return !carry;
}

// Makes the call held in `frame` and puts its results there; counts the
// deletes that DOS makes.
void pass_to_dos(FilterFrame& frame) {
  unsigned short ax_before = (unsigned short)frame.eax;
  unsigned short ax = ax_before;
  unsigned short bx = (unsigned short)frame.ebx;
  unsigned short cx = (unsigned short)frame.ecx;
  unsigned short dx = (unsigned short)frame.edx;
  bool done = call_dos_direct(ax, bx, cx, dx, (unsigned short)frame.esi,
                              (unsigned short)frame.edi);
  frame.eax = (frame.eax & 0xFFFF0000UL) | ax;
  frame.ebx = (frame.ebx & 0xFFFF0000UL) | bx;
  frame.ecx = (frame.ecx & 0xFFFF0000UL) | cx;
  frame.edx = (frame.edx & 0xFFFF0000UL) | dx;
  frame.flags = done ? (frame.flags & ~kCarry) : (frame.flags | kCarry);
  if (done && kind_of((unsigned char)(ax_before >> 8)) == kDelete)
    ++state.deletes_done;
}

// Ends the call in `frame` as done (AX = `ax`) or failed (AX = error code)
// without DOS.
void answer(FilterFrame& frame, bool done, unsigned short ax) {
  frame.eax = (frame.eax & 0xFFFF0000UL) | ax;
  frame.flags = done ? (frame.flags & ~kCarry) : (frame.flags | kCarry);
}

// Copies a name, cut to kNameSize - 1 bytes.
void copy_name(char* to, const char* from) {
  int i = 0;
  for (; i < kNameSize - 1 && from[i] != 0; ++i)
    to[i] = from[i];
  to[i] = 0;
}

// The mode letter of an open made by the call in `frame`: "w" for a create
// or an open with write access, else "r".
char open_mode(const FilterFrame& frame) {
  unsigned char service = (unsigned char)(frame.eax >> 8);
  unsigned char access = (unsigned char)frame.eax & 3;
  return service == 0x3C || access != 0 ? 'w' : 'r';
}

// Notes the call in `frame` as the one hit.
void note_hit(const FilterFrame& frame, int kind) {
  state.hit = true;
  state.hit_kind = kKindLetters[kind];
  const char* name = "";
  char mode;
  if (kind == kOpen || kind == kDelete) {
    name = (const char*)(unsigned long)(unsigned short)frame.edx;
    mode = kind == kDelete ? 'd' : open_mode(frame);
  } else {
    unsigned short handle = (unsigned short)frame.ebx;
    if (handle == 1) {
      mode = 'c';
    } else if (const HandleName* entry = opened_entry(handle)) {
      mode = entry->mode;
      name = entry->name;
    } else {
      mode = '?';
    }
  }
  state.hit_mode = mode;
  copy_name(state.hit_name, name);
}

// Writes `text` to `handle` past the filter.
void put_text(unsigned short handle, const char* text) {
  unsigned short length = 0;
  while (text[length] != 0)
    ++length;
  unsigned short ax = 0x4000, bx = handle, cx = length;
  unsigned short dx = (unsigned short)(unsigned long)text;
  call_dos_direct(ax, bx, cx, dx, 0, 0);
}

// Writes `number` in decimal to `handle` past the filter.
void put_number(unsigned short handle, int number) {
  char digits[12];
  int at = sizeof digits - 1;
  digits[at] = 0;
  do {
    digits[--at] = (char)('0' + number % 10);
    number /= 10;
  } while (number > 0 && at > 0);
  put_text(handle, digits + at);
}

// Writes FAULT.TXT, as the header comment describes.
void write_record() {
  static const char name[] = "FAULT.TXT";
  unsigned short ax = 0x3C00, bx = 0, cx = 0;
  unsigned short dx = (unsigned short)(unsigned long)name;
  if (!call_dos_direct(ax, bx, cx, dx, 0, 0))
    return;
  unsigned short handle = ax;
  if (state.hit) {
    char line[] = "hit K M ";
    line[4] = state.hit_kind;
    line[6] = state.hit_mode;
    put_text(handle, line);
    put_text(handle, state.hit_name);
    put_text(handle, "\r\n");
  }
  put_text(handle, "count ");
  put_number(handle, state.calls);
  for (int kind = 0; kind < kKinds; ++kind) {
    put_text(handle, " ");
    put_number(handle, state.counts[kind]);
  }
  put_text(handle, "\r\ndeleted ");
  put_number(handle, state.deletes_done);
  int unclosed = 0;
  for (const HandleName& entry : state.handles)
    unclosed += entry.open ? 1 : 0;
  put_text(handle, "\r\nunclosed ");
  put_number(handle, unclosed);
  put_text(handle, state.aborted ? "\r\nabort\r\n" : "\r\n");
  ax = 0x3E00;
  bx = handle;
  call_dos_direct(ax, bx, cx, dx, 0, 0);
}

// Puts DOS's own INT 21h back; the program is about to end.
void restore_vector() {
  unsigned short ax = 0x2521, bx = 0, cx = 0;
  unsigned short dx = fault_old_int21[0];
  unsigned short segment = fault_old_int21[1];
  asm volatile(
      "pushw %%ds\n\t"
      "movw %[segment], %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx)
      : [segment] "r"(segment)
      : "memory");
}

// Ends the program as DOS does after an Abort: errorlevel 0.
void abort_program() {
  state.aborted = true;
  write_record();
  restore_vector();
  asm volatile("int $0x21" : : "a"((unsigned short)0x4C00));
  for (;;) {
  }
}

const unsigned short kAllowFail = 0x08;
const unsigned short kAllowRetry = 0x10;
const unsigned short kAllowIgnore = 0x20;

// Raises a critical error on the call in `frame` as DOS would: drive C:
// not ready. Calls the program's INT 24h handler and obeys its answer,
// turning a refused answer into what DOS makes of it.
void raise_critical_error(FilterFrame& frame, int kind,
                          unsigned short allowed) {
  unsigned short write_flag = kind == kWrite ? 1 : 0;
  unsigned short ax = (unsigned short)(((allowed | write_flag) << 8) | 2);
  unsigned short not_ready = 2;
  asm volatile(
      "pushw %%bp\n\t"
      "int $0x24\n\t"
      "popw %%bp"
      : "+a"(ax), "+D"(not_ready)
      :
      : "bx", "cx", "dx", "si", "memory");
  unsigned char action = (unsigned char)ax;
  if ((action == 0 && !(allowed & kAllowIgnore)) ||
      (action == 1 && !(allowed & kAllowRetry)))
    action = 3;
  if (action == 3 && !(allowed & kAllowFail))
    action = 2;
  switch (action) {
    case 0:  // ignore: DOS reports the call as done
      if (kind == kRead || kind == kWrite)
        answer(frame, true, (unsigned short)frame.ecx);
      else if (kind == kDelete)
        answer(frame, true, (unsigned short)frame.eax);
      else
        pass_to_dos(frame);
      return;
    case 1:  // retry: this time the disk answers
      pass_to_dos(frame);
      return;
    case 3:  // fail: "fail on INT 24h"
      answer(frame, false, 0x53);
      return;
    default: abort_program();
  }
}

// Fails the call in `frame` with the error code that fits its kind.
void fail_call(FilterFrame& frame, int kind) {
  static const unsigned short codes[kKinds] = {
      0x05,  // open: access denied
      0x1E,  // read fault
      0x1D,  // write fault
      0x1F,  // close: general failure
      0x05,  // delete: access denied
      0x19,  // seek error
  };
  answer(frame, false, codes[kind]);
}

// Makes the write in `frame` with half of its bytes, as DOS does when the
// disk fills during it: done, AX the count written. A write of no bytes
// would cut the file, so one of a single byte is answered without DOS.
void write_half(FilterFrame& frame) {
  unsigned short count = (unsigned short)frame.ecx;
  if (count / 2 == 0) {
    answer(frame, true, 0);
    return;
  }
  frame.ecx = (frame.ecx & 0xFFFF0000UL) | (unsigned short)(count / 2);
  pass_to_dos(frame);
  frame.ecx = (frame.ecx & 0xFFFF0000UL) | count;
}

// True for a write, after the 'F' order's, to a file that the program
// opened: the full disk takes none of it.
bool write_to_full_disk(const FilterFrame& frame, int kind) {
  unsigned short handle = (unsigned short)frame.ebx;
  const HandleName* entry = opened_entry(handle);
  return state.disk_full && kind == kWrite && entry && entry->mode != 0;
}

// Shift-JIS lead bytes, as a Japanese DOS gives them.
const unsigned char kShiftJisLeadBytes[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};

// Answers the lead-byte table and full-name services as the 'J' order
// describes. Gives true when `frame` holds the answer.
bool play_japanese_dos(FilterFrame& frame) {
  unsigned short ax = (unsigned short)frame.eax;
  if (ax == 0x6300) {
    unsigned short segment;
    asm("movw %%cs, %0" : "=r"(segment));
    frame.ds = segment;
    frame.esi = (unsigned short)(unsigned long)kShiftJisLeadBytes;
    answer(frame, true, 0x6300);
    return true;
  }
  if ((ax >> 8) == 0x60) {
    answer(frame, false, 0x03);  // path not found
    return true;
  }
  return false;
}

// The device information word of a printer: a character device (bit 7),
// neither the console's input nor its output (bits 0 and 1 clear).
const unsigned short kPrinterDevice = 0x80C0;

// Answers function 4400h on standard output as the 'P' order describes.
// Gives true when `frame` holds the answer.
bool play_printer(FilterFrame& frame) {
  if ((unsigned short)frame.eax != 0x4400 || (unsigned short)frame.ebx != 1)
    return false;
  frame.edx = (frame.edx & 0xFFFF0000UL) | kPrinterDevice;
  answer(frame, true, (unsigned short)frame.eax);
  return true;
}

}  // namespace

// Decides what becomes of one INT 21h call of the program. Gives 0 to pass
// it to DOS as it is, 1 to return with `frame` as this function left it.
// regparm(0): the assembly passes the argument on the stack.
extern "C" __attribute__((regparm(0))) int fault_filter_decide(
    FilterFrame* frame) {
  unsigned char service = (unsigned char)(frame->eax >> 8);
  char mode = open_mode(*frame);  // before the call changes AX
  unsigned short handle_given = (unsigned short)frame->ebx;  // and BX
  if (state.order.letter == 'J' && play_japanese_dos(*frame))
    return 1;
  if (state.order.letter == 'P' && play_printer(*frame))
    return 1;
  if (service == 0x4C) {
    write_record();
    restore_vector();
    return 0;
  }
  int kind = kind_of(service);
  if (kind < 0)
    return 0;
  ++state.calls;
  ++state.counts[kind];
  char letter = state.order.letter;
  int number = state.order.number;
  bool this_kind = letter == kKindLetters[kind] && state.counts[kind] == number;
  bool any_kind = (letter == 'E' || letter == 'I' || letter == 'B') &&
                  state.calls == number;
  bool lost_write =
      letter == 'L' && kind == kWrite && state.counts[kind] == number;
  bool filling_write =
      letter == 'F' && kind == kWrite && state.counts[kind] == number;
  if (this_kind || any_kind || lost_write || filling_write)
    note_hit(*frame, kind);
  if (lost_write) {
    answer(*frame, true, (unsigned short)frame->ecx);
  } else if (filling_write) {
    write_half(*frame);
    state.disk_full = true;
  } else if (write_to_full_disk(*frame, kind)) {
    answer(*frame, true, 0);
  } else if (this_kind) {
    fail_call(*frame, kind);
  } else if (any_kind && letter == 'E') {
    raise_critical_error(*frame, kind, kAllowFail | kAllowRetry | kAllowIgnore);
  } else if (any_kind && letter == 'I') {
    raise_critical_error(*frame, kind, kAllowRetry | kAllowIgnore);
  } else {
    if (any_kind)
      asm volatile("int $0x23" : : : "memory");
    pass_to_dos(*frame);
  }
  // The names of the handles opened, for a later hit on one of them, and
  // whether the program still holds them.
  if (kind == kOpen && (frame->flags & kCarry) == 0) {
    if (HandleName* entry = opened_entry((unsigned short)frame->eax)) {
      entry->mode = mode;
      entry->open = true;
      copy_name(entry->name,
                (const char*)(unsigned long)(unsigned short)frame->edx);
    }
  }
  HandleName* closed = kind == kClose ? opened_entry(handle_given) : nullptr;
  if (closed)
    closed->open = false;
  return 1;
}

// Reads the order at the start of `tail`, puts the filter in front of
// INT 21h and gives the rest of the tail, the tool's own arguments.
// regparm(0): the assembly passes the argument on the stack.
extern "C" __attribute__((regparm(0))) const char* fault_filter_start(
    const char* tail) {
  while (*tail == ' ')
    ++tail;
  if (tail[0] == '@' && tail[1] != 0) {
    state.order.letter = tail[1];
    tail += 2;
    while (*tail >= '0' && *tail <= '9')
      state.order.number = state.order.number * 10 + (*tail++ - '0');
  }
  unsigned short offset, segment;
  asm volatile(
      "pushw %%es\n\t"
      "int $0x21\n\t"
      "movw %%es, %%dx\n\t"
      "popw %%es"
      : "=b"(offset), "=d"(segment)
      : "a"((unsigned short)0x3521)
      : "memory");
  fault_old_int21[0] = offset;
  fault_old_int21[1] = segment;
  unsigned short ax = 0x2521;
  unsigned short dx = (unsigned short)(unsigned long)&fault_filter_isr;
  asm volatile("int $0x21" : "+a"(ax), "+d"(dx) : : "memory");
  return tail;
}
