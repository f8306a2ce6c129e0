# Cross build of a native Windows console program for 32-bit x86 with
# mingw-w64: one .exe that runs on 32-bit and 64-bit Windows alike.
# Debian: apt-get install g++-mingw-w64-i686-win32, and wine to run the
# tests (32-bit programs need wine32: dpkg --add-architecture i386 and
# apt-get install wine32:i386). The program is linked statically, so it
# needs nothing but the DLLs that every Windows has.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(mingw_triple i686-w64-mingw32)
set(mingw_package g++-mingw-w64-i686-win32)
# --no-insert-timestamp leaves the link time out of the PE header, so that
# two builds of one source give the same bytes.
set(mingw_linker_flags
    "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
