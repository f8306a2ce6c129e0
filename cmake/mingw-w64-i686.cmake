# Cross build of a native Windows console program for 32-bit x86 with
# mingw-w64: one .exe that runs on 32-bit and 64-bit Windows alike.
# Debian: apt-get install g++-mingw-w64-i686-win32, and wine to run the
# tests. The program is linked statically, so it needs nothing but the DLLs
# that every Windows has (KERNEL32.dll, msvcrt.dll).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(mingw_triple i686-w64-mingw32)
find_program(mingw_cxx NAMES ${mingw_triple}-g++)
if(NOT mingw_cxx)
  message(FATAL_ERROR "${mingw_triple}-g++ is missing: the Windows build needs "
                      "it (Debian: apt-get install g++-mingw-w64-i686-win32)")
endif()
set(CMAKE_CXX_COMPILER ${mingw_cxx})
# GoogleTest's project enables C as well.
set(CMAKE_C_COMPILER ${mingw_triple}-gcc)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# --no-insert-timestamp leaves the link time out of the PE header, so that
# two builds of one source give the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")

# CTest runs the built programs through Wine (32-bit programs need wine32,
# Debian: dpkg --add-architecture i386 and apt-get install wine32:i386).
# Without Wine the tests report themselves skipped.
find_program(wine_program NAMES wine)
if(wine_program)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${wine_program})
endif()
