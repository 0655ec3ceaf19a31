# The release as installed agrees with its one record, packaging/debian/changelog: the
# metainfo's releases are the changelog's entries, version and date, in its order; every
# menu entry the metainfo names as launchable is installed, and every menu entry installed is
# named; the newest entry is the version the packages are built as, and the version the man
# pages name. Run with -DBUILD_DIR -DSOURCE_DIR -DWORK_DIR -DVERSION -P.
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/release_record.cmake)

# Fails the test with a message.
function(fail)
  string(JOIN "" message ${ARGN})
  message(FATAL_ERROR "${message}")
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
    --component program
  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
  fail("cmake --install failed:\n${output}")
endif()

velmora_read_releases(${SOURCE_DIR}/packaging/debian/changelog recorded)
list(GET recorded_versions 0 newest)
if(NOT newest STREQUAL VERSION)
  fail("the changelog's newest entry is ${newest}, the packages are built as ${VERSION}")
endif()

# The metainfo's releases, as installed.
set(metainfo ${WORK_DIR}/prefix/share/metainfo/org.example.velmora.metainfo.xml)
if(NOT EXISTS ${metainfo})
  fail("no metainfo installed at ${metainfo}")
endif()
file(READ ${metainfo} text)
string(REGEX MATCHALL "<release [^>]*>" releases "${text}")
set(versions)
set(dates)
foreach(release IN LISTS releases)
  if(NOT release MATCHES "^<release version=\"([^\"]+)\" date=\"([0-9-]+)\"")
    fail("a release without its version and date in the metainfo: ${release}")
  endif()
  list(APPEND versions ${CMAKE_MATCH_1})
  list(APPEND dates ${CMAKE_MATCH_2})
endforeach()
if(NOT versions STREQUAL recorded_versions OR NOT dates STREQUAL recorded_dates)
  string(JOIN ", " shown "${versions}" "${dates}")
  string(JOIN ", " recorded "${recorded_versions}" "${recorded_dates}")
  fail("the metainfo's releases and dates (${shown}) are not the changelog's (${recorded})")
endif()

# Each launchable is a menu entry installed, and each menu entry installed is launchable.
string(REGEX MATCHALL "<launchable type=\"desktop-id\">[^<]*</launchable>" launchables "${text}")
set(named)
foreach(launchable IN LISTS launchables)
  string(REGEX REPLACE "^<[^>]*>([^<]*)<.*$" "\\1" entry "${launchable}")
  list(APPEND named ${entry})
  if(NOT EXISTS ${WORK_DIR}/prefix/share/applications/${entry})
    fail("the metainfo names the menu entry ${entry}, which is not installed")
  endif()
endforeach()
file(GLOB installed RELATIVE ${WORK_DIR}/prefix/share/applications
  ${WORK_DIR}/prefix/share/applications/*.desktop)
foreach(entry IN LISTS installed)
  if(NOT entry IN_LIST named)
    fail("the menu entry ${entry} is installed, but the metainfo does not name it")
  endif()
endforeach()
if(named STREQUAL "")
  fail("the metainfo names no menu entry")
endif()

# The man pages name the version.
foreach(page velmora velmora-page)
  file(STRINGS ${SOURCE_DIR}/docs/${page}.1 title REGEX "^\\.TH ")
  if(NOT title MATCHES "\"velmora ${VERSION}\"")
    fail("docs/${page}.1 does not name velmora ${VERSION}: ${title}")
  endif()
endforeach()
string(JOIN ", " shown ${versions} ${dates} ${named})
message(STATUS "releases, dates and menu entries: ${shown}")
