# Installs the built project into a fresh prefix, checks what is installed there, with the
# page or without it, runs the installed program there, then configures, builds and runs
# the consumer project against it, and checks what each prints.
# Expects BUILD_DIR, SOURCE_DIR, WORK_DIR and CXX_COMPILER, and WEB_PAGE when the build
# installs the page.
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")

include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)

run_step("install" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")
foreach(installed bin/velmora share/man/man1/velmora.1.gz share/doc/velmora/copyright
    share/doc/velmora/changelog.gz include/velmora/shock_curve.hpp
    share/applications/velmora.desktop share/icons/hicolor/scalable/apps/velmora.svg
    share/metainfo/org.example.velmora.metainfo.xml)
  if(NOT EXISTS "${prefix}/${installed}")
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()

# The page's menu entry and its command come with the page, and only with it; the command
# opens the page in this prefix.
set(page_files bin/velmora-page share/applications/velmora-page.desktop
  share/man/man1/velmora-page.1.gz share/velmora/velmora.html)
foreach(installed IN LISTS page_files)
  if(WEB_PAGE AND NOT EXISTS "${prefix}/${installed}")
    message(FATAL_ERROR "installed with the page, but not: ${installed}")
  elseif(NOT WEB_PAGE AND EXISTS "${prefix}/${installed}")
    message(FATAL_ERROR "installed without the page: ${installed}")
  endif()
endforeach()
if(WEB_PAGE)
  file(STRINGS "${prefix}/bin/velmora-page" page_line REGEX "^page=")
  if(NOT page_line STREQUAL "page='${prefix}/share/velmora/velmora.html'")
    message(FATAL_ERROR "velmora-page does not open the page in ${prefix}: ${page_line}")
  endif()
endif()

# One calculation through the installed program, with no terminal to wait for a
# key at (setsid): it must find everything it needs under the prefix.
find_program(SETSID setsid REQUIRED)
file(WRITE "${WORK_DIR}/cases.txt" "12 100 2\n")
execute_process(COMMAND ${SETSID} -w "${prefix}/bin/velmora"
  INPUT_FILE "${WORK_DIR}/cases.txt"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT out MATCHES "0\\.136 remaining ratio")
  message(FATAL_ERROR "installed velmora ended with status ${status}:\n${out}\n${err}")
endif()

run_step("configure consumer" ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK_DIR}/build"
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
run_step("build consumer" ${CMAKE_COMMAND} --build "${WORK_DIR}/build")
run_step("run consumer" "${WORK_DIR}/build/velmora_consumer")
if(NOT step_output STREQUAL "0.76501 0.10415 0.13614\n7.20000\n70.63042\n")
  message(FATAL_ERROR "consumer printed: ${step_output}")
endif()
message(STATUS "consumer printed: ${step_output}")
