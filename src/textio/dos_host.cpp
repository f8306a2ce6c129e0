// Every DOS service the tool uses, each one checked through the carry flag.
// A .COM program has CS = DS = ES = SS, so a near pointer is the offset of
// its object in DS (and in ES, which the canonical-name call writes to).
#include "textio/dos_host.h"

#include "textio/text.h"

namespace {

// The registers an INT 21h service takes and gives back.
struct DosRegisters {
  unsigned short ax;
  unsigned short bx;
  unsigned short cx;
  unsigned short dx;
  unsigned short si;
  unsigned short di;
};

// The offset of `pointer` in the program's segment.
unsigned short offset_of(const void* pointer) {
  return (unsigned short)(unsigned long)pointer;
}

// Calls INT 21h with `registers`, which receive AX, BX, CX and DX as the
// service leaves them. Gives true when the service reports success (carry
// clear); on failure AX holds the DOS error code.
bool call_dos(DosRegisters& registers) {
  bool carry;
  asm volatile("int $0x21"
               : "=@ccc"(carry), "+a"(registers.ax), "+b"(registers.bx),
                 "+c"(registers.cx), "+d"(registers.dx)
               : "S"(registers.si), "D"(registers.di)
               : "memory");
  return !carry;
}

const unsigned short kOpenForReading = 0x3D00;
const unsigned short kCreate = 0x3C00;
const unsigned short kClose = 0x3E00;
const unsigned short kRead = 0x3F00;
const unsigned short kWrite = 0x4000;
const unsigned short kDelete = 0x4100;
const unsigned short kCanonicalName = 0x6000;
const unsigned short kDeviceInformation = 0x4400;
// In the device information word: the handle is a device, not a file.
const unsigned short kIsDevice = 0x0080;
const unsigned short kNormalAttributes = 0;
const HostHandle kStandardOutput = 1;
// One transfer stays well inside the 64 KiB segment.
const int kMaxTransfer = 0x8000;
// The canonical-name service writes at most 128 bytes.
const int kCanonicalNameSize = 128;

// Runs a service that takes a file name in DS:DX and gives a handle in AX.
HostHandle open_by_name(unsigned short service, unsigned short cx,
                        const char* name) {
  // DOS has no file of an empty name; some versions take it for the
  // current directory.
  if (name[0] == 0)
    return kNoHandle;
  DosRegisters registers = {service, 0, cx, offset_of(name), 0, 0};
  if (!call_dos(registers))
    return kNoHandle;
  return registers.ax;
}

// Gives true when the names are equal but for the case of A to Z, as DOS
// compares names. A full name has fewer than kCanonicalNameSize bytes.
bool names_equal(const char* a, const char* b) {
  return compare_nocase(a, b, kCanonicalNameSize) == 0;
}

// Fills `canonical` with the full name DOS gives `name`: drive, root, every
// directory spelled out, "." and ".." resolved, upper case. Gives true when
// DOS could form it.
bool canonical_name(const char* name, char* canonical) {
  if (name[0] == 0)
    return false;
  DosRegisters registers = {kCanonicalName, 0, 0, 0, offset_of(name),
                            offset_of(canonical)};
  return call_dos(registers);
}

}  // namespace

// DOS has no FIFOs, and its opens never wait for another program.
HostHandle DosHost::open_existing(const char* name, OpenWait) {
  return open_by_name(kOpenForReading, 0, name);
}

HostHandle DosHost::create_truncate(const char* name, OpenWait) {
  return open_by_name(kCreate, kNormalAttributes, name);
}

int DosHost::read_bytes(HostHandle handle, char* buffer, int capacity) {
  if (capacity > kMaxTransfer)
    capacity = kMaxTransfer;
  DosRegisters registers = {kRead, (unsigned short)handle,
                            (unsigned short)capacity, offset_of(buffer), 0, 0};
  if (!call_dos(registers))
    return -1;
  return registers.ax;
}

int DosHost::write_bytes(HostHandle handle, const char* bytes, int count) {
  // A write of zero bytes would cut the file at its position: never made.
  while (count > 0) {
    int chunk = count < kMaxTransfer ? count : kMaxTransfer;
    DosRegisters registers = {kWrite, (unsigned short)handle,
                              (unsigned short)chunk, offset_of(bytes), 0, 0};
    // Fewer bytes than asked, and no error, means the disk is full.
    if (!call_dos(registers) || registers.ax == 0)
      return -1;
    bytes += registers.ax;
    count -= registers.ax;
  }
  return 0;
}

int DosHost::close_handle(HostHandle handle) {
  DosRegisters registers = {kClose, (unsigned short)handle, 0, 0, 0, 0};
  return call_dos(registers) ? 0 : -1;
}

int DosHost::delete_name(const char* name) {
  if (name[0] == 0)
    return -1;
  DosRegisters registers = {kDelete, 0, 0, offset_of(name), 0, 0};
  return call_dos(registers) ? 0 : -1;
}

int DosHost::same_file(const char* a, const char* b) {
  if (names_equal(a, b))
    return 1;
  char canonical_a[kCanonicalNameSize];
  char canonical_b[kCanonicalNameSize];
  if (!canonical_name(a, canonical_a) || !canonical_name(b, canonical_b))
    return 0;
  return names_equal(canonical_a, canonical_b) ? 1 : 0;
}

HostHandle DosHost::console_output() {
  return kStandardOutput;
}

int DosHost::is_disk_file(HostHandle handle) {
  DosRegisters registers = {kDeviceInformation, (unsigned short)handle, 0, 0,
                            0, 0};
  if (!call_dos(registers))
    return 0;
  return (registers.dx & kIsDevice) == 0 ? 1 : 0;
}
