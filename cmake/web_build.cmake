# The web page's build (cmake --preset web, Emscripten): both programs as
# WebAssembly modules on the web backend and entry, and the page that runs
# them, web/index.html and one script that holds the modules and the
# page's own code. Included by the top-level CMakeLists.txt when the
# target is Emscripten, in place of the POSIX targets.

# What the page calls in each module: the entry's calls (entry_web.cpp),
# the module's heap for the bytes it hands over, and for the checker the
# "-ATO" verdict of each line (cmd2chk/marked_lines.h) and what the tool
# makes of each piece (cmd2chk/line_views.h).
set(web_exports _web_put_file _web_file_bytes _web_file_length
    _web_console_bytes _web_console_length _web_clear _web_run
    _malloc _free)
# SINGLE_FILE: the module is inside the script, so the page runs from
# file:// as well, where a page may not fetch a file beside it. No
# Emscripten file system: the web backend holds the files.
set(web_link_options -sSINGLE_FILE=1 -sMODULARIZE=1 -sENVIRONMENT=web,node
    -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=0 --no-entry
    "-sEXPORTED_RUNTIME_METHODS=['HEAPU8','HEAP32']")

function(add_web_program target library module_name)
  add_host_program(${target} ${library})
  set(exports ${web_exports} ${ARGN})
  string(REPLACE ";" "," exports "${exports}")
  target_link_options(${target} PRIVATE ${web_link_options}
                      -sEXPORT_NAME=${module_name}
                      "-sEXPORTED_FUNCTIONS=${exports}")
endfunction()
add_web_program(cmd2scr cmd2scr_program Cmd2scrModule)
add_web_program(cmd2chk cmd2chk_program Cmd2chkModule
                _web_judge_marked_lines _web_view_pieces)

# The page: index.html as it stands, and cmd2scr.js: the two modules, the
# example's command file and header (its "Load the example"), and
# web/page.js, one after the other.
set(CMD2SCR_WEB_DIR ${PROJECT_BINARY_DIR}/web)
set(page_sources ${PROJECT_SOURCE_DIR}/web/index.html
                 ${PROJECT_SOURCE_DIR}/web/page.js)
add_custom_command(
  OUTPUT ${CMD2SCR_WEB_DIR}/index.html ${CMD2SCR_WEB_DIR}/cmd2scr.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMD2SCR_WEB_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/index.html
          ${CMD2SCR_WEB_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${CMD2SCR_WEB_DIR}/cmd2scr.js"
          "-DPARTS=$<TARGET_FILE:cmd2scr>,$<TARGET_FILE:cmd2chk>,${PROJECT_SOURCE_DIR}/web/page.js"
          "-DDATA=COMMANDS.TXT=${PROJECT_SOURCE_DIR}/examples/COMMANDS.TXT,HEADER.TXT=${PROJECT_SOURCE_DIR}/examples/HEADER.TXT"
          -P ${PROJECT_SOURCE_DIR}/cmake/join_files.cmake
  DEPENDS cmd2scr cmd2chk ${page_sources}
          ${PROJECT_SOURCE_DIR}/examples/COMMANDS.TXT
          ${PROJECT_SOURCE_DIR}/examples/HEADER.TXT
          ${PROJECT_SOURCE_DIR}/cmake/join_files.cmake
  COMMENT "Assembling the web page"
  VERBATIM)
add_custom_target(web_page ALL DEPENDS ${CMD2SCR_WEB_DIR}/index.html
                                       ${CMD2SCR_WEB_DIR}/cmd2scr.js)

if(CMD2SCR_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests/web)
endif()

# The release's web package takes the page from web/ of this install.
install(FILES ${CMD2SCR_WEB_DIR}/index.html ${CMD2SCR_WEB_DIR}/cmd2scr.js
        DESTINATION web)
