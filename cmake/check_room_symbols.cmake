cmake_minimum_required(VERSION 3.20)
# Fails when the room libraries need anything from outside themselves
# beyond the few memory and string helpers that even a freestanding build
# supplies: no heap, no exceptions, no RTTI, no C++ library, no host calls.
# The libraries are read together, so a symbol that one of them defines
# counts as inside for all of them; so do the functions HOST_SERVICES,
# which the platform room declares and each host's backend defines.
# Usage: cmake -DNM=<nm> -DLIBRARIES=<archive>,<archive>...
#              -DHOST_SERVICES=<function>,... -P check_room_symbols.cmake
string(REPLACE "," ";" libraries "${LIBRARIES}")
string(REPLACE "," ";" host_services "${HOST_SERVICES}")
set(undefined "")
set(defined "")
foreach(library IN LISTS libraries)
  execute_process(COMMAND ${NM} -u ${library} OUTPUT_VARIABLE library_undefined
                  RESULT_VARIABLE nm_failed)
  if(nm_failed)
    message(FATAL_ERROR "nm failed on ${library}")
  endif()
  execute_process(COMMAND ${NM} --defined-only ${library}
                  OUTPUT_VARIABLE library_defined RESULT_VARIABLE nm_failed)
  if(nm_failed)
    message(FATAL_ERROR "nm failed on ${library}")
  endif()
  string(APPEND undefined "${library_undefined}")
  string(APPEND defined "${library_defined}")
endforeach()
set(allowed memcpy memset memmove memcmp memchr strlen)
string(REGEX MATCHALL "U [^\n]+" references "${undefined}")
set(foreign "")
foreach(reference IN LISTS references)
  string(REGEX REPLACE "^U " "" symbol "${reference}")
  if(symbol IN_LIST allowed OR symbol IN_LIST foreign)
    continue()
  endif()
  # 32-bit Windows names C functions with a leading underscore.
  if(symbol MATCHES "^_(.+)$" AND CMAKE_MATCH_1 IN_LIST allowed)
    continue()
  endif()
  # A sanitized build calls into its checker's runtime.
  if(symbol MATCHES "^__(asan|ubsan)_")
    continue()
  endif()
  # A host service, by its C++ name (_Z17host_name_matcherv).
  set(service OFF)
  foreach(name IN LISTS host_services)
    string(LENGTH "${name}" length)
    if(symbol MATCHES "^_?_Z${length}${name}")
      set(service ON)
    endif()
  endforeach()
  if(service)
    continue()
  endif()
  string(FIND "${defined}" " ${symbol}\n" inside)
  if(inside EQUAL -1)
    list(APPEND foreign "${symbol}")
  endif()
endforeach()
if(foreign)
  message(FATAL_ERROR "the room libraries need outside symbols: ${foreign}")
endif()
message(STATUS "the room libraries need only: ${allowed}")
