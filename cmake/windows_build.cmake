# The Windows console build: the programs on the Windows backend and entry,
# and their tests, run through Wine. Included by the top-level
# CMakeLists.txt when the target is Windows, in place of the POSIX targets.
add_host_program(cmd2scr cmd2scr_program)
add_host_program(cmd2chk cmd2chk_program)

if(CMD2SCR_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests/support)
  add_subdirectory(tests/windows)
endif()

# The release takes the programs from bin/ of this install; the call
# stands last, after every program's target.
install_programs()
