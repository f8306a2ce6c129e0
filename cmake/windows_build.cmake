# The Windows console build: the shared core with the Windows backend and
# entry point, and its tests, run through Wine. Included by the top-level
# CMakeLists.txt when the target is Windows, in place of the POSIX targets.
add_library(cmd2scr_windows STATIC src/platform/windows_host.cpp)
target_link_libraries(cmd2scr_windows PUBLIC cmd2scr_core)
target_compile_options(cmd2scr_windows PRIVATE ${CMD2SCR_CORE_FLAGS})

add_executable(cmd2scr src/cmd2scr/main_windows.cpp)
target_link_libraries(cmd2scr PRIVATE cmd2scr_windows)
target_compile_options(cmd2scr PRIVATE ${CMD2SCR_CORE_FLAGS})

add_executable(cmd2chk src/cmd2chk/main_windows.cpp)
target_link_libraries(cmd2chk PRIVATE cmd2chk_core cmd2scr_windows)
target_compile_options(cmd2chk PRIVATE ${CMD2SCR_CORE_FLAGS})

if(CMD2SCR_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()

# The release takes the programs from bin/ of this install; the
# loop stands last, after every program's target.
foreach(program IN LISTS CMD2SCR_PROGRAMS)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin)
    install(FILES ${CMD2SCR_MANUAL_DIR}/${program}.1 DESTINATION share/man/man1)
  endif()
endforeach()
