# Cross build of a native Windows console program (x86-64) with mingw-w64.
# Debian: apt-get install g++-mingw-w64-x86-64-win32, and wine to run the
# tests. The program is linked statically, so it needs nothing but the DLLs
# that every Windows has (KERNEL32.dll, msvcrt.dll).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(mingw_package g++-mingw-w64-x86-64-win32)
set(mingw_linker_flags "-static -static-libgcc -static-libstdc++")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
