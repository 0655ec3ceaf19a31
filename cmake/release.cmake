# Every shipped file, with VELMORA_RELEASE=ON (`cmake --workflow --preset release`): three
# builds of this source tree inside this one, in the order the files depend on each other,
#   page/     velmora.html, the page alone (cmake/emscripten-wasm32.cmake);
#   linux/    the program with the page, and the Debian packages velmora, velmora-dev and
#             python3-velmora;
#   windows/  velmora.exe with the page, and the zip velmora-<version>-win64.zip;
# each without its tests, the programs with this build's CMAKE_BUILD_TYPE, the page with its
# own. The packages are made under umask 022, as Debian's builds make them, whatever the
# caller's umask, since a .deb's members take their modes from it. This build's own tests
# check what was shipped: the page inside the package and the zip, and the package's install.
include(ExternalProject)
enable_testing()

# A release's programs are optimised builds without debug information.
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "The programs' build type" FORCE)
endif()

set(release_page ${PROJECT_BINARY_DIR}/page/velmora.html)
set(release_arguments
  -DBUILD_TESTING=OFF
  -DVELMORA_WARNINGS_AS_ERRORS=${VELMORA_WARNINGS_AS_ERRORS})
set(program_arguments ${release_arguments}
  -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
  -DVELMORA_WEB_PAGE=${release_page})
find_program(SH sh REQUIRED)
find_program(DPKG dpkg REQUIRED)
execute_process(COMMAND ${DPKG} --print-architecture OUTPUT_VARIABLE debian_architecture
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# Adds one build of the shipped files: its target's name, its folder, and ExternalProject's
# arguments for it (CMAKE_ARGS and DEPENDS); with PACKAGE, cpack makes that generator's
# packages in it once it is built.
function(add_release_build name folder)
  cmake_parse_arguments(PARSE_ARGV 2 release "" "PACKAGE" "")
  ExternalProject_Add(${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${PROJECT_BINARY_DIR}/${folder}
    ${release_UNPARSED_ARGUMENTS}
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  if(release_PACKAGE)
    ExternalProject_Add_Step(${name} package
      COMMAND ${SH} -c "umask 022 && exec \"$0\" -G \"$1\"" ${CMAKE_CPACK_COMMAND}
        ${release_PACKAGE}
      WORKING_DIRECTORY <BINARY_DIR>
      COMMENT "Packaging ${folder}/ with cpack -G ${release_PACKAGE}, under umask 022"
      DEPENDEES build
      ALWAYS ON)
  endif()
endfunction()

add_release_build(release_page page
  CMAKE_ARGS ${release_arguments}
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/emscripten-wasm32.cmake)
add_release_build(release_linux linux PACKAGE DEB
  CMAKE_ARGS ${program_arguments}
  DEPENDS release_page)
add_release_build(release_windows windows PACKAGE ZIP
  CMAKE_ARGS ${program_arguments}
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
  DEPENDS release_linux)

# The shipped files, named by their folders here, and their SHA-256 sums, printed last.
set(debian_suffix ${PROJECT_VERSION}_${debian_architecture}.deb)
set(shipped_files
  page/velmora.html
  linux/velmora_${debian_suffix}
  linux/velmora-dev_${debian_suffix}
  linux/python3-velmora_${debian_suffix}
  windows/velmora-${PROJECT_VERSION}-win64.zip)
add_custom_target(release_sums ALL
  COMMAND ${CMAKE_COMMAND} -E sha256sum ${shipped_files}
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "The shipped files, with their SHA-256 sums:"
  VERBATIM)
add_dependencies(release_sums release_windows)

# What was shipped (label packaging): the page inside the program's package, byte for byte;
# the program's install, with the page, used by another project, and agreeing with the
# release's one record, the page's menu entry named in the metainfo; the zip's contents and
# texts, the page among them byte for byte.
set_property(DIRECTORY PROPERTY LABELS packaging)
add_test(NAME shipped/page_in_debian_package
  COMMAND ${SH} -c
    "dpkg-deb --fsys-tarfile \"$0\" | tar -xO ./usr/share/velmora/velmora.html | cmp - \"$1\""
    ${PROJECT_BINARY_DIR}/linux/velmora_${debian_suffix} ${release_page})
add_test(NAME shipped/installed_package_consumer
  COMMAND ${CMAKE_COMMAND}
    -DBUILD_DIR=${PROJECT_BINARY_DIR}/linux
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/tests/packaging/consumer
    -DWORK_DIR=${PROJECT_BINARY_DIR}/tests/consumer
    -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
    -DWEB_PAGE=${release_page}
    -P ${PROJECT_SOURCE_DIR}/tests/packaging/consumer/run_consumer.cmake)
add_test(NAME shipped/release_record
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}/linux
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK_DIR=${PROJECT_BINARY_DIR}/tests/release_record
    -DVERSION=${PROJECT_VERSION}
    -P ${PROJECT_SOURCE_DIR}/tests/packaging/release_record_test.cmake)
add_test(NAME shipped/zip
  COMMAND ${SH} ${PROJECT_SOURCE_DIR}/tests/windows/check_zip.sh ${PROJECT_BINARY_DIR}/windows
    ${PROJECT_BINARY_DIR}/tests/zip ${release_page})
set_tests_properties(shipped/installed_package_consumer shipped/zip PROPERTIES TIMEOUT 300)
