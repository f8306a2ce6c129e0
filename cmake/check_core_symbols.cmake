cmake_minimum_required(VERSION 3.20)
# Fails when the core library needs anything from outside itself beyond the
# few memory and string helpers that even a freestanding build supplies: no
# heap, no exceptions, no RTTI, no C++ library, no host calls.
# Usage: cmake -DNM=<nm> -DLIBRARY=<archive> -P check_core_symbols.cmake
execute_process(COMMAND ${NM} -u ${LIBRARY} OUTPUT_VARIABLE undefined
                RESULT_VARIABLE nm_failed)
execute_process(COMMAND ${NM} --defined-only ${LIBRARY} OUTPUT_VARIABLE defined)
if(nm_failed)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
set(allowed memcpy memset memmove memcmp memchr strlen)
string(REGEX MATCHALL "U [^\n]+" references "${undefined}")
set(foreign "")
foreach(reference IN LISTS references)
  string(REGEX REPLACE "^U " "" symbol "${reference}")
  if(symbol IN_LIST allowed OR symbol IN_LIST foreign)
    continue()
  endif()
  # A sanitized build calls into its checker's runtime.
  if(symbol MATCHES "^__(asan|ubsan)_")
    continue()
  endif()
  string(FIND "${defined}" " ${symbol}\n" inside)
  if(inside EQUAL -1)
    list(APPEND foreign "${symbol}")
  endif()
endforeach()
if(foreign)
  message(FATAL_ERROR "the core library needs outside symbols: ${foreign}")
endif()
message(STATUS "the core library needs only: ${allowed}")
