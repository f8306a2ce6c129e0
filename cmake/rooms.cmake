# The rooms of src/: each a folder with a library of its own, built on the
# rooms below it. The rule below is the one place that says which room
# builds on which. A room's library links the libraries of the rooms it
# names; a room's files include the headers of their own room and of the
# rooms below it (named there or further down), nothing else. The build
# holds every file of src/ to that (cmake/check_room_includes.cmake) before
# it compiles anything, so a wrong include fails the build.
#
#   platform   the Host seam, host limits, the command-text splitter and
#              the entries that start a program; one backend library per
#              host kind
#   dostext    the DOS text layer: text helpers, streams, the "-ATO" filter
#   translate  command fields, tokenizer, translator
#   common     what both programs do alike: the usage, the version, the
#              options' rule
#   cmd2scr    the tool: command line, slots, the two runs
#   cmd2chk    the checker
#
# Each entry is ROOM:BELOW,BELOW... (the rooms directly below it).
set(CMD2SCR_ROOM_RULE
    platform:
    dostext:platform
    translate:dostext
    common:translate
    cmd2scr:common
    cmd2chk:common)

# The flags that keep the rooms free of the heap, exceptions and RTTI, so
# that the same sources build for small hosts: a slip fails the build.
set(CMD2SCR_ROOM_FLAGS -Wall -Wextra -fno-exceptions -fno-rtti)

# The include check, run again whenever a file of src/ or the check itself
# changes; every room library depends on it.
file(GLOB_RECURSE room_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*)
set(room_check_stamp ${PROJECT_BINARY_DIR}/room_includes.checked)
string(REPLACE ";" " " room_rule_text "${CMD2SCR_ROOM_RULE}")
add_custom_command(OUTPUT ${room_check_stamp}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src
          "-DRULE=${room_rule_text}"
          -P ${PROJECT_SOURCE_DIR}/cmake/check_room_includes.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${room_check_stamp}
  DEPENDS ${room_files} ${PROJECT_SOURCE_DIR}/cmake/check_room_includes.cmake
  COMMENT "Checking the includes of every room"
  VERBATIM)
add_custom_target(room_includes DEPENDS ${room_check_stamp})

# add_room_library(TARGET ROOM SOURCE...): a static library of room ROOM.
# A room's first library is its own: it links the first library of each
# room that the rule names below it. A further library of the room (a host
# backend of platform) builds on the room's own library.
function(add_room_library target room)
  set(below "")
  set(known OFF)
  foreach(entry IN LISTS CMD2SCR_ROOM_RULE)
    if(entry MATCHES "^${room}:(.*)$")
      string(REPLACE "," ";" below "${CMAKE_MATCH_1}")
      set(known ON)
    endif()
  endforeach()
  if(NOT known)
    message(FATAL_ERROR "add_room_library: no room ${room} in CMD2SCR_ROOM_RULE")
  endif()
  add_library(${target} STATIC ${ARGN})
  target_compile_options(${target} PRIVATE ${CMD2SCR_ROOM_FLAGS})
  add_dependencies(${target} room_includes)
  get_property(own GLOBAL PROPERTY CMD2SCR_ROOM_LIBRARY_${room})
  if(own)
    target_link_libraries(${target} PUBLIC ${own})
    return()
  endif()
  set_property(GLOBAL PROPERTY CMD2SCR_ROOM_LIBRARY_${room} ${target})
  set_property(GLOBAL APPEND PROPERTY CMD2SCR_ROOM_LIBRARIES ${target})
  foreach(lower IN LISTS below)
    get_property(lower_library GLOBAL PROPERTY CMD2SCR_ROOM_LIBRARY_${lower})
    if(NOT lower_library)
      message(FATAL_ERROR "add_room_library: room ${room} builds on ${lower}, "
                          "which has no library yet")
    endif()
    target_link_libraries(${target} PUBLIC ${lower_library})
  endforeach()
endfunction()

# add_room_runtime_test(): the test that the rooms' own libraries (not the
# host backends) need nothing from outside themselves but a few memory and
# string helpers: no heap, no exceptions, no RTTI, no C++ library, no host
# calls. Every room library is read at once, so a call from one room into
# another counts as inside, and so does a call of the host services that
# the platform room declares for the backends to define.
function(add_room_runtime_test)
  get_property(libraries GLOBAL PROPERTY CMD2SCR_ROOM_LIBRARIES)
  set(files "")
  foreach(library IN LISTS libraries)
    list(APPEND files $<TARGET_FILE:${library}>)
  endforeach()
  string(REPLACE ";" "," files "${files}")
  add_test(NAME RoomsNeedNoRuntime
           COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} "-DLIBRARIES=${files}"
                   -DHOST_SERVICES=host_name_matcher
                   -P ${PROJECT_SOURCE_DIR}/cmake/check_room_symbols.cmake)
endfunction()

# add_host_program(TARGET LIBRARY [SOURCE...]): a program of this host: the
# room library LIBRARY that defines program_main, started by the host's
# entry (src/CMakeLists.txt chooses it) and run on the host's backend.
function(add_host_program target library)
  get_property(entry GLOBAL PROPERTY CMD2SCR_HOST_ENTRY)
  get_property(backend GLOBAL PROPERTY CMD2SCR_HOST_BACKEND)
  add_executable(${target} ${ARGN} ${entry})
  target_link_libraries(${target} PRIVATE ${library} ${backend})
  target_compile_options(${target} PRIVATE
                         $<$<COMPILE_LANGUAGE:CXX>:${CMD2SCR_ROOM_FLAGS}>)
  add_dependencies(${target} room_includes)
endfunction()
