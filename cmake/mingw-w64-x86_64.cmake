# Cross build of a native Windows console program (x86-64) with mingw-w64.
# Debian: apt-get install g++-mingw-w64-x86-64-win32, and wine to run the
# tests. The program is linked statically, so it needs nothing but the DLLs
# that every Windows has (KERNEL32.dll, msvcrt.dll).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
find_program(mingw_cxx NAMES ${mingw_triple}-g++)
if(NOT mingw_cxx)
  message(FATAL_ERROR "${mingw_triple}-g++ is missing: the Windows build needs "
                      "it (Debian: apt-get install g++-mingw-w64-x86-64-win32)")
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

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# CTest runs the built programs through Wine. Without it the tests report
# themselves skipped.
find_program(wine_program NAMES wine)
if(wine_program)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${wine_program})
endif()
