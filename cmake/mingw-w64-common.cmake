# The part of the mingw-w64 toolchain files that does not depend on the
# target: included by mingw-w64-x86_64.cmake and mingw-w64-i686.cmake after
# they set `mingw_triple` (the compiler prefix), `mingw_package` (the Debian
# package that has it) and `mingw_linker_flags`.
find_program(mingw_cxx NAMES ${mingw_triple}-g++)
if(NOT mingw_cxx)
  message(FATAL_ERROR "${mingw_triple}-g++ is missing: the Windows build needs "
                      "it (Debian: apt-get install ${mingw_package})")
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

set(CMAKE_EXE_LINKER_FLAGS_INIT "${mingw_linker_flags}")

# CTest runs the built programs through Wine. Without it the tests report
# themselves skipped.
find_program(wine_program NAMES wine)
if(wine_program)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${wine_program})
endif()
