// The one way the DOS backend calls DOS: INT 21h with a set of registers,
// success read from the carry flag. A .COM program has CS = DS = ES = SS,
// so a near pointer is the offset of its object in DS. For the DOS host
// (dos_host.cpp) and its name matcher (dos_name_matcher.cpp) only.
#ifndef CMD2SCR_PLATFORM_DOS_CALL_H_
#define CMD2SCR_PLATFORM_DOS_CALL_H_

// The registers an INT 21h service takes and gives back.
struct DosRegisters {
  unsigned short ax;
  unsigned short bx;
  unsigned short cx;
  unsigned short dx;
  unsigned short si;
  unsigned short di;
};

// The INT 21h services that the DOS backend calls, as AX takes them: the
// service in AH, its mode in AL.
enum DosService : unsigned short {
  kSetTransferArea = 0x1A00,
  kCreate = 0x3C00,
  kOpenForReading = 0x3D00,
  kOpenForWriting = 0x3D01,  // without cutting the file
  kClose = 0x3E00,
  kRead = 0x3F00,
  kWrite = 0x4000,
  kDelete = 0x4100,
  kSeekFromEnd = 0x4202,
  kGetAttributes = 0x4300,
  kDeviceInformation = 0x4400,
  kFindFirst = 0x4E00,  // the first file a pattern matches
  kFindNext = 0x4F00,
  kCanonicalName = 0x6000,
  kLeadByteTable = 0x6300,
};

// The offset of `pointer` in the program's segment.
inline unsigned short offset_of(const void* pointer) {
  return (unsigned short)(unsigned long)pointer;
}

// Calls INT 21h with `registers`, which receive AX, BX, CX and DX as the
// service leaves them. Gives true when the service reports success (carry
// clear); on failure AX holds the DOS error code.
inline bool call_dos(DosRegisters& registers) {
  bool carry;
  asm volatile("int $0x21"
               : "=@ccc"(carry), "+a"(registers.ax), "+b"(registers.bx),
                 "+c"(registers.cx), "+d"(registers.dx)
               : "S"(registers.si), "D"(registers.di)
               : "memory");
  return !carry;
}

#endif  // CMD2SCR_PLATFORM_DOS_CALL_H_
