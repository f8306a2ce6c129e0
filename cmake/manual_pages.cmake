# Fills in the .Dd and .Os lines of each program's manual page doc/NAME.1:
# the date of the last commit (or SOURCE_DATE_EPOCH when it is set) and the
# project's version. The pages go to CMD2SCR_MANUAL_DIR in the build folder.
#
# CMD2SCR_SOURCE_DATE_EPOCH is that date in seconds, for the packages too;
# the release build hands its own to the builds for the other hosts.

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(CMD2SCR_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
elseif(NOT CMD2SCR_SOURCE_DATE_EPOCH)
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE CMD2SCR_SOURCE_DATE_EPOCH
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(NOT CMD2SCR_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  # Neither a git checkout nor SOURCE_DATE_EPOCH: today will do for a
  # build of one's own; a release build refuses it (cmake/release.cmake).
  string(TIMESTAMP CMD2SCR_SOURCE_DATE_EPOCH "%s" UTC)
  set(CMD2SCR_DATE_FROM_CLOCK ON)
endif()

# string(TIMESTAMP) reads the date from SOURCE_DATE_EPOCH.
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${CMD2SCR_SOURCE_DATE_EPOCH})
string(TIMESTAMP month "%B" UTC)
string(TIMESTAMP day "%d" UTC)
string(TIMESTAMP year "%Y" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
math(EXPR day "${day}")  # no leading zero
set(CMD2SCR_DATE "${month} ${day}, ${year}")

set(CMD2SCR_MANUAL_DIR ${PROJECT_BINARY_DIR}/man)
foreach(program IN LISTS CMD2SCR_PROGRAMS)
  configure_file(${PROJECT_SOURCE_DIR}/doc/${program}.1
                 ${CMD2SCR_MANUAL_DIR}/${program}.1 @ONLY)
endforeach()
