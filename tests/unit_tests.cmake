# The unit tests: pure logic over the in-memory host, the one list of them
# for every build that runs them (tests/CMakeLists.txt on this machine,
# tests/windows under Wine). Paths are under tests/.
set(CMD2SCR_UNIT_TEST_SOURCES
  dostext/text_test.cpp
  dostext/text_stream_test.cpp
  dostext/line_mark_test.cpp
  dostext/scan_kernels_test.cpp
  dostext/take_piece_test.cpp
  platform/dos_names_test.cpp
  common/usage_test.cpp
  platform/command_text_test.cpp
  translate/common_lines_test.cpp
  translate/field_scan_test.cpp
  translate/tokenizer_test.cpp
  translate/translator_test.cpp
  translate/debug_check_test.cpp
  cmd2scr/command_line_test.cpp
  cmd2scr/strip_marked_run_test.cpp
  cmd2scr/convert_run_test.cpp
  cmd2scr/interrupt_test.cpp
  cmd2scr/program_main_test.cpp)
set(CMD2CHK_UNIT_TEST_SOURCES
  cmd2chk/byte_scans_test.cpp
  cmd2chk/checker_test.cpp
  cmd2chk/line_views_test.cpp
  cmd2chk/marked_lines_test.cpp)
list(TRANSFORM CMD2SCR_UNIT_TEST_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
list(TRANSFORM CMD2CHK_UNIT_TEST_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)

# add_unit_test_programs(GTEST_MAIN): cmd2scr_unit_tests and
# cmd2chk_unit_tests from the lists above, linked with GTEST_MAIN
# (GoogleTest's main as this build has it). Each build registers their
# tests itself.
function(add_unit_test_programs gtest_main)
  # The bench corpora, which the common lines' test runs on.
  add_executable(cmd2scr_unit_tests ${CMD2SCR_UNIT_TEST_SOURCES}
                 ${PROJECT_SOURCE_DIR}/bench/command_lines.cpp)
  target_include_directories(cmd2scr_unit_tests PRIVATE
                             ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(cmd2scr_unit_tests PRIVATE cmd2scr_program
                        cmd2scr_test_support ${gtest_main})
  add_executable(cmd2chk_unit_tests ${CMD2CHK_UNIT_TEST_SOURCES})
  target_link_libraries(cmd2chk_unit_tests PRIVATE cmd2chk_program
                        cmd2scr_test_support ${gtest_main})
endfunction()
