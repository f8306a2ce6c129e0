cmake_minimum_required(VERSION 3.20)
# Fails when a built file is larger than a limit, and prints its size.
# Usage: cmake -DFILE=<file> -DLIMIT=<bytes> -P check_file_size.cmake
file(SIZE ${FILE} size)
get_filename_component(name ${FILE} NAME)
if(size GREATER LIMIT)
  message(FATAL_ERROR "${name}: ${size} bytes, more than the ${LIMIT} allowed")
endif()
message(STATUS "${name}: ${size} bytes (at most ${LIMIT})")
