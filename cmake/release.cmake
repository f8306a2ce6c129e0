# The release build (preset "release"): this build is the Debian one; beside
# it, ExternalProject builds the same sources for the other hosts, and the
# target release_packages puts every package into CMD2SCR_DIST_DIR:
#
#   cmd2scr-VERSION-linux-x86_64.tar.gz   static Linux program (linux-static/)
#   cmd2scr_VERSION_amd64.deb             this build, packed by CPack
#   cmd2scr-VERSION-windows.zip           32-bit Windows program (windows32/)
#   CMD2SCR.ZIP                           DOS program (dos/), a FreeDOS package
#   cmd2scr-VERSION-web.zip               the web page (web/)
#   SHA256SUMS
#
# Every time stamp is CMD2SCR_SOURCE_DATE_EPOCH, the commit's date. Each
# package carries a README for its own host's users (packaging/readme/).
include(ExternalProject)

if(CMD2SCR_DATE_FROM_CLOCK)
  message(FATAL_ERROR "a release needs the commit's date: build from a git "
                      "checkout, or set SOURCE_DATE_EPOCH")
endif()
if(NOT CMD2SCR_REPRODUCIBLE)
  message(FATAL_ERROR "a release build needs -DCMD2SCR_REPRODUCIBLE=ON")
endif()

set(CMD2SCR_DIST_DIR ${PROJECT_BINARY_DIR}/dist CACHE PATH
    "Where the release packages are written")

# NEWS opens with the entry for this version, or with the changes not yet
# released ("Unreleased") and then that entry.
file(STRINGS ${PROJECT_SOURCE_DIR}/NEWS news_headings REGEX "^(cmd2scr [0-9]|Unreleased$)")
list(GET news_headings 0 news_first_line)
if(news_first_line STREQUAL "Unreleased")
  list(GET news_headings 1 news_first_line)
endif()
if(NOT news_first_line STREQUAL "cmd2scr ${PROJECT_VERSION}")
  message(FATAL_ERROR "NEWS must begin with the line "
                      "\"cmd2scr ${PROJECT_VERSION}\" (after an \"Unreleased\" "
                      "entry, if any), not \"${news_first_line}\"")
endif()

# The programs of this build, for the packages.
set(release_programs "")
foreach(program IN LISTS CMD2SCR_PROGRAMS)
  if(TARGET ${program})
    list(APPEND release_programs ${program})
  endif()
endforeach()

# One build for each other host, installed into stage/HOST.
set(stage_dir ${PROJECT_BINARY_DIR}/stage)
set(common_args -DCMD2SCR_BUILD_TESTS=OFF -DCMD2SCR_REPRODUCIBLE=ON
                -DCMD2SCR_SOURCE_DATE_EPOCH=${CMD2SCR_SOURCE_DATE_EPOCH})
function(release_host host)
  ExternalProject_Add(release_${host}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${PROJECT_BINARY_DIR}/${host}
    PREFIX ${PROJECT_BINARY_DIR}/${host}-ep
    CMAKE_ARGS ${common_args} ${ARGN}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage_dir}/${host}
    # strip writes a new PE time stamp: the commit's, with this variable.
    COMMAND ${CMAKE_COMMAND} -E env
            SOURCE_DATE_EPOCH=${CMD2SCR_SOURCE_DATE_EPOCH}
            ${CMAKE_COMMAND} --install <BINARY_DIR> --strip
            --prefix ${stage_dir}/${host})
endfunction()
release_host(linux-static -DCMAKE_BUILD_TYPE=Release
             -DCMAKE_EXE_LINKER_FLAGS=-static)
release_host(windows32 -DCMAKE_BUILD_TYPE=Release
             -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-i686.cmake)
release_host(dos -DCMAKE_BUILD_TYPE=MinSizeRel
             -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/dos-com.cmake)
# The web page (Emscripten; the release preset sets the NODE_PATH that
# Debian's emcc needs on a node of another build).
set(CMD2SCR_EMSCRIPTEN_TOOLCHAIN
    /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake CACHE FILEPATH
    "Emscripten's CMake toolchain, for the release's web page")
release_host(web -DCMAKE_BUILD_TYPE=Release
             -DCMAKE_TOOLCHAIN_FILE=${CMD2SCR_EMSCRIPTEN_TOOLCHAIN})

# The users' README of each package, with this version in it.
set(readme_dir ${PROJECT_BINARY_DIR}/readme)
foreach(host IN ITEMS linux debian windows dos web)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/readme/${host}.txt
                 ${readme_dir}/${host}.txt @ONLY)
endforeach()

# The Debian package: the programs under /usr/bin, the manual pages
# gzipped, and the copyright file and changelog that Debian requires.
set(debian_dir ${PROJECT_BINARY_DIR}/debian)
file(MAKE_DIRECTORY ${debian_dir})
foreach(program IN LISTS release_programs)
  add_custom_command(OUTPUT ${debian_dir}/${program}.1.gz
    COMMAND gzip -9nc ${CMD2SCR_MANUAL_DIR}/${program}.1
            > ${debian_dir}/${program}.1.gz
    DEPENDS ${CMD2SCR_MANUAL_DIR}/${program}.1
    VERBATIM)
  list(APPEND debian_files ${debian_dir}/${program}.1.gz)
  install(FILES ${debian_dir}/${program}.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT debian)
endforeach()
add_custom_command(OUTPUT ${debian_dir}/copyright ${debian_dir}/changelog.gz
  COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/debian_docs.sh
          ${PROJECT_SOURCE_DIR} ${debian_dir} ${PROJECT_VERSION}
          ${CMD2SCR_SOURCE_DATE_EPOCH}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian_docs.sh
          ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NEWS
  VERBATIM)
add_custom_target(release_debian_docs
  DEPENDS ${debian_files} ${debian_dir}/copyright ${debian_dir}/changelog.gz)
install(FILES ${debian_dir}/copyright ${debian_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian)
install(FILES ${readme_dir}/debian.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME README COMPONENT debian)
install(FILES ${CMD2SCR_EXAMPLE_FILES}
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT debian)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cmd2scr)
set(CPACK_PACKAGE_VENDOR "The cmd2scr authors")
set(CPACK_PACKAGE_CONTACT "The cmd2scr authors <cmd2scr@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a DOS command file into a script")
set(CPACK_PACKAGE_DESCRIPTION
"cmd2scr reads a command file, a DOS text file with one command per line
(FORUM, MAIL, SIG, SEND, EXIT ...), and writes a script: the text of a
header file followed by assignment lines and subroutine calls for each
command. With -ATO it rewrites the command file without its #-marked lines.
The checker cmd2chk reports the command lines that will not do what they
seem. Every file is read and written as DOS text (CR LF line ends), byte
for byte, and the same program runs on Linux, Windows and DOS.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};cmd2scr;program;/"
    "${PROJECT_BINARY_DIR};cmd2scr;debian;/")
include(CPack)
# CPack runs while release_packages is being built; its install step must
# not build "all" again, which holds release_packages itself.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# All packages, made anew on every build.
string(REPLACE ";" "," programs_arg "${release_programs}")
add_custom_target(release_packages ALL
  COMMAND ${CMAKE_COMMAND} -E env
          SOURCE_DATE_EPOCH=${CMD2SCR_SOURCE_DATE_EPOCH}
          bash ${PROJECT_SOURCE_DIR}/packaging/make_release.sh
          --version ${PROJECT_VERSION}
          --programs ${programs_arg}
          --contact ${CPACK_PACKAGE_CONTACT}
          --source ${PROJECT_SOURCE_DIR}
          --manuals ${CMD2SCR_MANUAL_DIR}
          --readmes ${readme_dir}
          --stage ${stage_dir}
          --dos-build ${PROJECT_BINARY_DIR}/dos
          --cpack-config ${PROJECT_BINARY_DIR}/CPackConfig.cmake
          --cpack ${CMAKE_CPACK_COMMAND}
          --out ${CMD2SCR_DIST_DIR}
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  VERBATIM)
add_dependencies(release_packages release_linux-static release_windows32
                 release_dos release_web release_debian_docs
                 ${release_programs})

# The packages tested as a user would install them (tests/release).
enable_testing()
add_subdirectory(tests/release)
