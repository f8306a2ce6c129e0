// Sizes that depend on the host the tool is built for. A build for a small
// host defines the macros on the compiler's command line.
#ifndef CMD2SCR_PLATFORM_HOST_LIMITS_H_
#define CMD2SCR_PLATFORM_HOST_LIMITS_H_

// Longest file name the host accepts, in characters (4095 is the Linux path
// limit without its terminating zero; a DOS build uses 79).
#ifndef CMD2SCR_MAX_NAME_LENGTH
#define CMD2SCR_MAX_NAME_LENGTH 4095
#endif

// Bytes a stream holds between host reads or writes. 128 KiB, the block
// that cat and cp move, keeps the system calls of a large file few; a run
// touches the buffers of at most four streams. Every native build keeps
// it: the dynamic Linux build (the .deb) peaks at 1.6 to 1.9 MiB, of which
// the C library and the loader take about 1.2 MiB, so larger buffers
// would pass 2 MiB there, and the static build, which would have room,
// gains little from fewer system calls. Measured on 50 MB of short lines
// (ext4, Linux x86-64), against 128 KiB: 32 KiB took 1.55 times as long
// and 64 KiB 1.18 times (the kernel's time grows with the calls), 256 KiB
// 0.95 times but peaked at 2.1 MiB. The Windows builds keep 128 KiB for
// the same calls per file. The DOS build (dos/CMakeLists.txt) uses 2 KiB,
// which its 64 KiB segment affords.
#ifndef CMD2SCR_STREAM_BUFFER_SIZE
#define CMD2SCR_STREAM_BUFFER_SIZE 131072
#endif

// The type of a count of bytes in one file (a DOS build, whose files stay
// below 4 GiB, uses a 32-bit one).
#ifndef CMD2SCR_FILE_LENGTH_TYPE
#define CMD2SCR_FILE_LENGTH_TYPE long long
#endif

const int kMaxNameLength = CMD2SCR_MAX_NAME_LENGTH;
const int kNameSlotSize = kMaxNameLength + 1;
const int kStreamBufferSize = CMD2SCR_STREAM_BUFFER_SIZE;
typedef CMD2SCR_FILE_LENGTH_TYPE FileLength;

#endif  // CMD2SCR_PLATFORM_HOST_LIMITS_H_
