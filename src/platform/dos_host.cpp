// Every DOS service the tool uses, each one checked through the carry flag.
// A .COM program has CS = DS = ES = SS, so a near pointer is the offset of
// its object in DS (and in ES, which the canonical-name call writes to).
//
// Two things can make DOS report a file call as done when it was not, and
// both are checked after every file call: the critical-error handler had to
// answer Ignore during it, or the user pressed Ctrl-C or Ctrl-Break. Once a
// break has come, no file is opened, read, written or deleted any more:
// each such call fails, so the run stops at its next call, after the buffer
// at hand, as on any other failure. Closes are still made (and reported as
// failed), so every file is closed; the console still takes the message.
// While the run holds interrupts (hold_interrupts), a break fails nothing:
// DOS makes the call after the handler's IRET, and it stands.
#include "platform/dos_host.h"

#include "platform/dos_call.h"

// Set by the startup code's critical-error handler, like
// cmd2scr_break_requested (dos_host.h).
extern "C" volatile unsigned char cmd2scr_critical_ignored;

namespace {

// How a file service ended.
enum FileCall {
  kCallDone,    // DOS did it
  kCallFailed,  // DOS reported a failure, or it was not made after a break
  kCallVoided,  // DOS reports it done, but it does not stand: a critical
                // error was ignored during it, or a break came
};

// Calls DOS as call_dos does, and gives true only when the service reports
// success and no critical error was answered with Ignore during it.
bool call_dos_standing(DosRegisters& registers) {
  cmd2scr_critical_ignored = 0;
  return call_dos(registers) && !cmd2scr_critical_ignored;
}

// True when a break has come and the run does not hold interrupts: then
// no file call stands.
bool break_fails(bool held) {
  return !held && cmd2scr_break_requested;
}

// Makes the file service in `registers` unless a break has come (and is
// not held).
FileCall call_file_service(DosRegisters& registers, bool held) {
  if (break_fails(held))
    return kCallFailed;
  cmd2scr_critical_ignored = 0;
  if (!call_dos(registers))
    return kCallFailed;
  if (cmd2scr_critical_ignored || break_fails(held))
    return kCallVoided;
  return kCallDone;
}

// DOS error codes.
const unsigned short kFileNotFound = 2;
const unsigned short kPathNotFound = 3;
const unsigned short kDirectoryAttribute = 0x10;
// In the device information word: the handle is a device, not a file;
// and, for a device, it is the console's output. (For a file the low bits
// hold its drive, so the second bit means nothing without the first.)
const unsigned short kIsDevice = 0x0080;
const unsigned short kIsConsoleOutput = 0x0002;
const unsigned short kNormalAttributes = 0;
const HostHandle kStandardOutput = 1;
// One transfer stays well inside the 64 KiB segment.
const int kMaxTransfer = 0x8000;
// The canonical-name service writes at most 128 bytes.
const int kCanonicalNameSize = 128;

// Closes `handle` and gives true when DOS did; the result stands even after
// a break, which is no reason to leave a file open.
bool close_dos_handle(HostHandle handle) {
  DosRegisters registers = {kClose, (unsigned short)handle, 0, 0, 0, 0};
  return call_dos_standing(registers);
}

// Closes `handle` as close_handle does: gives true only when DOS closed it
// and no break has come that is not held, after which a close is made but
// counts as failed.
bool close_standing(HostHandle handle, bool held) {
  return close_dos_handle(handle) && !break_fails(held);
}

// Runs a service that takes a file name in DS:DX and gives a handle in AX.
HostHandle open_by_name(unsigned short service, unsigned short cx,
                        const char* name, bool held) {
  // DOS has no file of an empty name; some versions take it for the
  // current directory.
  if (name[0] == 0)
    return kNoHandle;
  DosRegisters registers = {service, 0, cx, offset_of(name), 0, 0};
  FileCall result = call_file_service(registers, held);
  if (result == kCallVoided)
    close_dos_handle(registers.ax);  // the open fails all the same
  return result == kCallDone ? registers.ax : kNoHandle;
}

// DOS takes "/" as a folder separator in its file calls, but not in all
// its answers: the probe's open of "NODIR/X" gives "file not found" where
// "NODIR\X" gives "path not found" (DOSBox; DOS is tested in DOSBox only).
// So every check (the probe, the name comparison, the canonical name)
// reads a copy of the name with "/" as "\", and the file calls keep the
// name as typed. A "/" is never the second byte of a double-byte
// character, so the copy changes no character.
struct CheckedName {
  char text[kNameSlotSize];
};

void copy_for_checks(const char* name, CheckedName& copy) {
  int i = 0;
  for (; name[i] != 0 && i < kNameSlotSize - 1; ++i)
    copy.text[i] = name[i] == '/' ? '\\' : name[i];
  copy.text[i] = 0;
}

// Fills `canonical` with the full name DOS gives `name`: drive, root, every
// directory spelled out, "." and ".." resolved, upper case. Gives true when
// DOS could form it.
bool canonical_name(const char* name, char* canonical) {
  if (name[0] == 0)
    return false;
  DosRegisters registers = {kCanonicalName,      0, 0, 0, offset_of(name),
                            offset_of(canonical)};
  return call_dos(registers);
}

// Gives true when both full names hold the same bytes: DOS has folded
// them itself, minding its double-byte characters.
bool full_names_equal(const char* a, const char* b) {
  for (int i = 0; i < kCanonicalNameSize; ++i) {
    if (a[i] != b[i])
      return false;
    if (a[i] == 0)
      return true;
  }
  return true;
}

// The byte at `segment`:`offset`, outside the program's own segment.
unsigned char far_byte(unsigned short segment, unsigned short offset) {
  unsigned char byte;
  asm volatile(
      "pushw %%es\n\t"
      "mov %1, %%es\n\t"
      "movb %%es:(%%bx), %%al\n\t"
      "popw %%es"
      : "=a"(byte)
      : "r"(segment), "b"(offset)
      : "memory");
  return byte;
}

// Copies DOS's lead-byte table (function 6300h, DOS 3.2 and later, in
// versions with a double-byte character set) into `table`. DOS versions
// without one return at once and leave DS:SI as it was, 0:0; the call
// changes DS, so it is saved around it. A table longer than `table` holds
// is cut to its first ranges.
void read_lead_byte_table(LeadByteTable& table) {
  for (unsigned char& byte : table.ranges)
    byte = 0;
  unsigned short segment;
  unsigned short offset;
  bool carry;
  unsigned short ax = kLeadByteTable;
  asm volatile(
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "xor %%si, %%si\n\t"
      "mov %%si, %%ds\n\t"
      "int $0x21\n\t"
      "mov %%ds, %%dx\n\t"
      "popw %%es\n\t"
      "popw %%ds"
      : "=@ccc"(carry), "+a"(ax), "=d"(segment), "=S"(offset)
      :
      : "bx", "cx", "di", "memory");
  if (carry || (segment == 0 && offset == 0))
    return;
  for (int i = 0; i < 2 * kMaxLeadByteRanges; i += 2) {
    unsigned char low = far_byte(segment, (unsigned short)(offset + i));
    unsigned char high = far_byte(segment, (unsigned short)(offset + i + 1));
    if (low == 0 && high == 0)
      return;
    table.ranges[i] = low;
    table.ranges[i + 1] = high;
  }
}

}  // namespace

DosHost::DosHost() : interrupts_held_(false) {
  read_lead_byte_table(lead_bytes_);
}

int DosHost::hold_interrupts() {
  interrupts_held_ = true;
  return 0;
}

int DosHost::interrupted() {
  return cmd2scr_break_requested != 0 ? 1 : 0;
}

void DosHost::release_interrupts() {
  interrupts_held_ = false;
}

// DOS has no FIFOs, and its opens never wait for another program.
HostHandle DosHost::open_existing(const char* name, OpenWait) {
  return open_by_name(kOpenForReading, 0, name, interrupts_held_);
}

HostHandle DosHost::create_truncate(const char* name, OpenWait) {
  return open_by_name(kCreate, kNormalAttributes, name, interrupts_held_);
}

HostHandle DosHost::open_for_overwrite(const char* name) {
  return open_by_name(kOpenForWriting, 0, name, interrupts_held_);
}

// A write of zero bytes ends the file at the handle's position, which is
// `length` unless DOS lost bytes it reported as written: then the file
// ends short, and the length measured at the close tells it.
int DosHost::cut_at_length(HostHandle handle, FileLength /*length*/) {
  DosRegisters registers = {kWrite, (unsigned short)handle, 0, 0, 0, 0};
  return call_file_service(registers, interrupts_held_) == kCallDone ? 0 : -1;
}

int DosHost::read_bytes(HostHandle handle, char* buffer, int capacity) {
  if (capacity > kMaxTransfer)
    capacity = kMaxTransfer;
  DosRegisters registers = {kRead,
                            (unsigned short)handle,
                            (unsigned short)capacity,
                            offset_of(buffer),
                            0,
                            0};
  if (call_file_service(registers, interrupts_held_) != kCallDone)
    return -1;
  return registers.ax;
}

int DosHost::write_bytes(HostHandle handle, const char* bytes, int count) {
  // A write of zero bytes would cut the file at its position: made only by
  // cut_at_length.
  while (count > 0) {
    int chunk = count < kMaxTransfer ? count : kMaxTransfer;
    DosRegisters registers = {kWrite,
                              (unsigned short)handle,
                              (unsigned short)chunk,
                              offset_of(bytes),
                              0,
                              0};
    // The message after a break still reaches the console.
    bool done =
        handle == kStandardOutput
            ? call_dos_standing(registers)
            : call_file_service(registers, interrupts_held_) == kCallDone;
    // Fewer bytes than asked, and no error, means the disk is full.
    if (!done || registers.ax == 0)
      return -1;
    bytes += registers.ax;
    count -= registers.ax;
  }
  return 0;
}

int DosHost::close_handle(HostHandle handle) {
  return close_standing(handle, interrupts_held_) ? 0 : -1;
}

int DosHost::delete_name(const char* name) {
  if (name[0] == 0)
    return -1;
  DosRegisters registers = {kDelete, 0, 0, offset_of(name), 0, 0};
  return call_file_service(registers, interrupts_held_) == kCallDone ? 0 : -1;
}

int DosHost::same_file(const char* a, const char* b) {
  CheckedName checked_a;
  CheckedName checked_b;
  copy_for_checks(a, checked_a);
  copy_for_checks(b, checked_b);
  if (dos_names_equal(checked_a.text, checked_b.text, lead_bytes_))
    return 1;
  char canonical_a[kCanonicalNameSize];
  char canonical_b[kCanonicalNameSize];
  if (!canonical_name(checked_a.text, canonical_a) ||
      !canonical_name(checked_b.text, canonical_b))
    return 0;
  return full_names_equal(canonical_a, canonical_b) ? 1 : 0;
}

WriteProbe DosHost::probe_for_writing(const char* name) {
  // An open for writing that does not cut the file (3D01h) changes
  // nothing, also not the file's time, and its error tells the cases
  // apart: 2 for a missing file in a folder that exists, 3 for a missing
  // folder, 5 for a directory or a read-only file, whose attributes
  // (4300h) then tell which. The attributes alone would not do: DOSBox
  // gives no read-only bit for a host file, and 2 for a missing folder.
  CheckedName checked;
  copy_for_checks(name, checked);
  DosRegisters registers = {kOpenForWriting,         0, 0,
                            offset_of(checked.text), 0, 0};
  FileCall result = call_file_service(registers, interrupts_held_);
  if (result != kCallFailed) {
    bool closed = close_standing(registers.ax, interrupts_held_);
    return result == kCallDone && closed ? kProbeWritable : kProbeRefused;
  }
  // An error code that came with an ignored critical error or a break
  // tells nothing (after a break the open is not even made).
  if (cmd2scr_critical_ignored || break_fails(interrupts_held_))
    return kProbeRefused;
  if (registers.ax == kFileNotFound)
    return kProbeWritable;
  if (registers.ax == kPathNotFound)
    return kProbeNoFolder;
  registers.ax = kGetAttributes;
  registers.dx = offset_of(checked.text);
  if (call_dos_standing(registers) && (registers.cx & kDirectoryAttribute))
    return kProbeDirectory;
  return kProbeRefused;
}

int DosHost::stored_length(const char* name, FileLength* length) {
  // Opened again as the probe opens a file, and measured by a seek to its
  // end: DOS (and DOSBox) give the length that the disk holds.
  HostHandle handle = open_by_name(kOpenForWriting, 0, name, interrupts_held_);
  if (handle == kNoHandle)
    return -1;
  DosRegisters registers = {kSeekFromEnd, (unsigned short)handle, 0, 0, 0, 0};
  bool measured = call_file_service(registers, interrupts_held_) == kCallDone;
  if (!close_standing(handle, interrupts_held_) || !measured)
    return -1;
  *length = (unsigned long)registers.dx << 16 | registers.ax;
  return 0;
}

HostHandle DosHost::console_output() {
  return kStandardOutput;
}

namespace {

// The device information word of `handle` (INT 21h 4400h); for a handle
// that DOS does not know, that of a device other than the console.
// Not inlined: both callers share it, which a program this small feels.
__attribute__((noinline)) unsigned short device_information(HostHandle handle) {
  DosRegisters registers = {
      kDeviceInformation, (unsigned short)handle, 0, 0, 0, 0};
  return call_dos(registers) ? registers.dx : kIsDevice;
}

}  // namespace

int DosHost::is_disk_file(HostHandle handle) {
  return (device_information(handle) & kIsDevice) == 0 ? 1 : 0;
}

int DosHost::is_console(HostHandle handle) {
  const unsigned short console = kIsDevice | kIsConsoleOutput;
  return (device_information(handle) & console) == console ? 1 : 0;
}
