# SOURCE_DATE_EPOCH as cmake/source_date_epoch.cmake finds it: a changelog trailer's date
# in seconds (checked against GNU date), the caller's value, the last commit's time in a
# git work tree of the source's own, and the changelog's date for a copy of the source that
# is no such work tree (as this test's folder, inside velmora's work tree, is not); and the
# refusals, run in a cmake of their own since they end it.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -P source_date_epoch_test.cmake
# Run with -DREFUSE_TRAILER=line or -DREFUSE_EPOCH=value, it only makes that one refusal.
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/source_date_epoch.cmake)

if(DEFINED REFUSE_TRAILER)
  velmora_changelog_time("${REFUSE_TRAILER}" time)
  message("accepted, as ${time}")
  return()
endif()
if(DEFINED REFUSE_EPOCH)
  set(ENV{SOURCE_DATE_EPOCH} "${REFUSE_EPOCH}")
  set(PROJECT_SOURCE_DIR ${SOURCE_DIR})
  velmora_source_date_epoch(epoch depends)
  message("accepted, as ${epoch}")
  return()
endif()

set(failures 0)
# expect_equal what actual expected
function(expect_equal what actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    message(SEND_ERROR "${what}: ${actual}, not ${expected}")
  else()
    message(STATUS "${what}: ${actual}")
  endif()
endfunction()

# Trailer dates, each with the seconds GNU date gives for it.
foreach(case
    "Fri, 11 Dec 2026 12:00:00 +0000|1796990400"
    "Thu, 01 Jan 1970 00:00:00 +0000|0"
    "Tue, 29 Feb 2000 23:59:59 -0130|951874199"
    "Mon, 1 Mar 2100 08:09:07 +0900|4107539347"
    "Wed, 28 Feb 2024 00:00:00 +1400|1709028000"
    "Fri, 01 Mar 2024 00:00:00 -1200|1709294400")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 date)
  list(GET case 1 expected)
  velmora_changelog_time(" -- velmora developers <velmora@example.org>  ${date}" time)
  expect_equal("${date}" "${time}" "${expected}")
endforeach()

# Trailers with no full date, and a caller's value that is no number of seconds.
foreach(refusal
    "REFUSE_TRAILER= -- velmora developers <velmora@example.org>  Fri, 11 Dec 2026|no date in the line"
    "REFUSE_TRAILER= -- velmora developers <velmora@example.org>  Fri, 11 Dez 2026 12:00:00 +0000|no month Dez"
    "REFUSE_EPOCH=2026-12-11|not a number of seconds"
    "REFUSE_EPOCH=-1|not a number of seconds")
  string(REPLACE "|" ";" refusal "${refusal}")
  list(GET refusal 0 definition)
  list(GET refusal 1 message)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} "-D${definition}"
      -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0 OR NOT output MATCHES "${message}")
    message(SEND_ERROR "${definition} was not refused with '${message}': ${output}")
  else()
    message(STATUS "refused: ${definition}")
  endif()
endforeach()

# The caller's value wins.
set(ENV{SOURCE_DATE_EPOCH} 1234567890)
set(PROJECT_SOURCE_DIR ${SOURCE_DIR})
velmora_source_date_epoch(epoch depends)
expect_equal("the caller's SOURCE_DATE_EPOCH" "${epoch}" 1234567890)
unset(ENV{SOURCE_DATE_EPOCH})

# A copy of the source that is not the top of a git work tree: the newest entry's date.
file(REMOVE_RECURSE ${WORK_DIR})
set(copy ${WORK_DIR}/copy)
file(WRITE ${copy}/packaging/debian/changelog "\
velmora (1.3) unstable; urgency=medium

  * Newer.

 -- velmora developers <velmora@example.org>  Tue, 29 Feb 2000 23:59:59 -0130

velmora (1.2) unstable; urgency=medium

  * Older.

 -- velmora developers <velmora@example.org>  Fri, 11 Dec 2026 12:00:00 +0000
")
set(PROJECT_SOURCE_DIR ${copy})
velmora_source_date_epoch(epoch depends)
expect_equal("a copy outside git" "${epoch}" 951874199)
expect_equal("a copy outside git depends on" "${depends}" ${copy}/packaging/debian/changelog)

# The top of a git work tree of its own: the last commit's time, and a new commit's after it.
find_package(Git)
if(NOT Git_FOUND)
  message(SEND_ERROR "git not found: the commit's time cannot be tested")
  return()
endif()
# run_git args...: runs git in the copy as a user of its own, at fixed times; fails loudly.
function(run_git)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env
      GIT_AUTHOR_NAME=tester GIT_AUTHOR_EMAIL=tester@example.org
      GIT_COMMITTER_NAME=tester GIT_COMMITTER_EMAIL=tester@example.org
      GIT_AUTHOR_DATE=@1500000000 GIT_COMMITTER_DATE=@${commit_time}
      ${GIT_EXECUTABLE} -C ${copy} ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "git ${ARGN}: ${output}")
  endif()
endfunction()
set(commit_time 1600000000)
run_git(init --quiet)
run_git(add packaging)
run_git(commit --quiet -m first)
velmora_source_date_epoch(epoch depends)
expect_equal("the first commit's time" "${epoch}" 1600000000)
set(commit_time 1700000000)
run_git(commit --quiet --allow-empty -m second)
velmora_source_date_epoch(epoch depends)
expect_equal("the second commit's time" "${epoch}" 1700000000)
execute_process(COMMAND ${GIT_EXECUTABLE} -C ${copy} rev-parse --path-format=absolute
  --git-path logs/HEAD OUTPUT_VARIABLE head_log OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT head_log IN_LIST depends)
  message(SEND_ERROR "a commit does not configure again: ${head_log} is not in ${depends}")
endif()
