cmake_minimum_required(VERSION 3.20)
# Prints the memory layout of a .COM program in its 64 KiB segment: code,
# data (constants and initialised data), .bss and the stack left above
# them, and the size of the file; fails when the file has LIMIT bytes or
# more.
# Usage: cmake -DNM=<nm> -DELF=<linked program> -DCOM=<.COM file>
#              -DLIMIT=<bytes> -P layout.cmake
execute_process(COMMAND ${NM} ${ELF} OUTPUT_VARIABLE symbols
                RESULT_VARIABLE nm_failed)
if(nm_failed)
  message(FATAL_ERROR "nm failed on ${ELF}")
endif()

function(address_of symbol result)
  if(NOT symbols MATCHES "([0-9a-f]+) [A-Za-z] ${symbol}\n")
    message(FATAL_ERROR "${ELF} has no symbol ${symbol}")
  endif()
  math(EXPR value "0x${CMAKE_MATCH_1}")
  set(${result} ${value} PARENT_SCOPE)
endfunction()

address_of(__text_end text_end)
address_of(__file_end file_end)
address_of(__bss_start bss_start)
address_of(__bss_end bss_end)
math(EXPR code "${text_end} - 256")
math(EXPR data "${file_end} - ${text_end}")
math(EXPR bss "${bss_end} - ${bss_start}")
math(EXPR stack "65536 - ${bss_end}")
file(SIZE ${COM} com_size)
get_filename_component(name ${COM} NAME)
set(segment "segment: PSP 256, code ${code}, data ${data}, bss ${bss}, stack ${stack}")
if(NOT com_size LESS LIMIT)
  file(REMOVE ${COM})
  message(FATAL_ERROR "${name}: ${com_size} bytes, not under the ${LIMIT} "
                      "allowed; ${segment}")
endif()
message(STATUS "${name}: ${com_size} bytes (under ${LIMIT}); ${segment}")
