# The Windows console build: the shared core with the Windows backend and
# entry point, and its tests, run through Wine. Included by the top-level
# CMakeLists.txt when the target is Windows, in place of the POSIX targets.
add_library(cmd2scr_windows STATIC src/textio/windows_host.cpp)
target_link_libraries(cmd2scr_windows PUBLIC cmd2scr_core)
target_compile_options(cmd2scr_windows PRIVATE ${CMD2SCR_CORE_FLAGS})

add_executable(cmd2scr src/driver/main_windows.cpp)
target_link_libraries(cmd2scr PRIVATE cmd2scr_windows)
target_compile_options(cmd2scr PRIVATE ${CMD2SCR_CORE_FLAGS})

install(TARGETS cmd2scr RUNTIME DESTINATION bin)
install(FILES doc/cmd2scr.1 DESTINATION share/man/man1)

add_executable(cmd2chk src/check/main_windows.cpp)
target_link_libraries(cmd2chk PRIVATE cmd2chk_core cmd2scr_windows)
target_compile_options(cmd2chk PRIVATE ${CMD2SCR_CORE_FLAGS})
install(TARGETS cmd2chk RUNTIME DESTINATION bin)
install(FILES doc/cmd2chk.1 DESTINATION share/man/man1)

if(CMD2SCR_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()
