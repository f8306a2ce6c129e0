# Toolchain for CMD2SCR.COM, a real-mode DOS program: the host's g++ in
# -m16 mode (16-bit code with 32-bit operand and address prefixes, so the
# program needs a 386 or later), linked by ld into one 64 KiB segment and
# stripped to a flat binary by objcopy. Used by the "dos" preset.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMD2SCR_TARGET_DOS ON)

# g++ unless another compiler is given (clang++ takes the same flags).
if(NOT CMAKE_CXX_COMPILER)
  set(CMAKE_CXX_COMPILER g++)
endif()
find_program(CMAKE_LINKER NAMES ld REQUIRED)
find_program(CMAKE_OBJCOPY NAMES objcopy REQUIRED)

# -march=i386 keeps out cmov and SSE; -fno-pic -fno-pie keep out the global
# offset table that Debian's default PIE brings; --fatal-warnings turns the
# assembler's silent truncation of an address above 0xFFFF into an error.
# For size: a 4-byte stack alignment (real mode, no SSE, nothing needs 16),
# the first three arguments in registers, and no frame pointer (which -m16
# keeps unless told, at the cost of a register and a prologue in every
# function; nothing here walks the stack). Every C++ function the
# assembly calls is declared regparm(0), so it takes its argument on the
# stack as the startup code pushes it; nothing links libgcc.
set(CMAKE_CXX_FLAGS_INIT
    "-m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti \
-fno-asynchronous-unwind-tables -fno-unwind-tables -fno-threadsafe-statics \
-fno-pic -fno-pie -fno-stack-protector -fcf-protection=none \
-ffunction-sections -fdata-sections -mpreferred-stack-boundary=2 -mregparm=3 \
-Wa,--fatal-warnings -fomit-frame-pointer")
set(CMAKE_ASM_FLAGS_INIT "-m16 -Wa,--fatal-warnings")
set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "-Os")

# The compiler checks of project() must not try to link a hosted program.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
