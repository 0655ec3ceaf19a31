# SOURCE_DATE_EPOCH for velmora's source, in seconds since 1970-01-01 00:00:00 UTC, as
# Debian's reproducible builds take it: the caller's when the environment sets it, else the
# last commit's when the source folder is the top of a git work tree, else the date of the
# newest entry of packaging/debian/changelog. Reads PROJECT_SOURCE_DIR.

# Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
function(velmora_days_since_epoch year month day out)
  if(month GREATER 2)
    math(EXPR month_from_march "${month} - 3")
  else()
    math(EXPR month_from_march "${month} + 9")
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${month_from_march} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era
    "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

# The time of a changelog entry's trailer line (" -- name <mail>  Fri, 11 Dec 2026 12:00:00
# +0000"), in seconds since the epoch; fails on a line that holds no such time.
function(velmora_changelog_time trailer out)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  if(NOT trailer MATCHES
      "  [A-Z][a-z][a-z], +([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "packaging/debian/changelog: no date in the line: ${trailer}")
  endif()
  set(day ${CMAKE_MATCH_1})
  set(month_name ${CMAKE_MATCH_2})
  set(year ${CMAKE_MATCH_3})
  set(hour ${CMAKE_MATCH_4})
  set(minute ${CMAKE_MATCH_5})
  set(second ${CMAKE_MATCH_6})
  set(sign ${CMAKE_MATCH_7})
  set(offset_hours ${CMAKE_MATCH_8})
  set(offset_minutes ${CMAKE_MATCH_9})
  list(FIND months "${month_name}" month)
  if(month EQUAL -1)
    message(FATAL_ERROR "packaging/debian/changelog: no month ${month_name} in: ${trailer}")
  endif()
  math(EXPR month "${month} + 1")
  # math() reads "08" as decimal eight, so the fields are taken as they stand.
  velmora_days_since_epoch(${year} ${month} ${day} days)
  math(EXPR time "${days} * 86400 + ${hour} * 3600 + ${minute} * 60 + ${second} \
    - (${sign}1) * (${offset_hours} * 3600 + ${offset_minutes} * 60)")
  set(${out} ${time} PARENT_SCOPE)
endfunction()

# SOURCE_DATE_EPOCH for this source: the caller's, the last commit's, or the changelog's; and
# the files whose change changes it (git's HEAD and its log, or the changelog).
function(velmora_source_date_epoch out depends_out)
  set(${depends_out} "" PARENT_SCOPE)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
      message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: $ENV{SOURCE_DATE_EPOCH}")
    endif()
    set(${out} $ENV{SOURCE_DATE_EPOCH} PARENT_SCOPE)
    return()
  endif()
  # A git work tree whose top is this source folder, not one that merely holds a copy of it.
  find_package(Git QUIET)
  if(Git_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --show-prefix
      RESULT_VARIABLE not_in_git OUTPUT_VARIABLE prefix_in_work_tree ERROR_QUIET
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT not_in_git AND prefix_in_work_tree STREQUAL "")
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
        RESULT_VARIABLE log_failed OUTPUT_VARIABLE commit_time ERROR_QUIET
        OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(NOT log_failed AND commit_time MATCHES "^[0-9]+$")
        # A new commit or another checkout moves HEAD, and its time with it: configure again.
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse
            --path-format=absolute --git-path HEAD --git-path logs/HEAD
          OUTPUT_VARIABLE head_files ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
        string(REPLACE "\n" ";" head_files "${head_files}")
        set(existing_head_files)
        foreach(head_file IN LISTS head_files)
          if(EXISTS "${head_file}")
            list(APPEND existing_head_files "${head_file}")
          endif()
        endforeach()
        set(${depends_out} "${existing_head_files}" PARENT_SCOPE)
        set(${out} ${commit_time} PARENT_SCOPE)
        return()
      endif()
    endif()
  endif()
  set(changelog ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
  set(${depends_out} ${changelog} PARENT_SCOPE)
  file(STRINGS ${changelog} trailers REGEX "^ -- ")
  if(NOT trailers)
    message(FATAL_ERROR "packaging/debian/changelog has no entry trailer (\" -- name  date\")")
  endif()
  list(GET trailers 0 newest_trailer)
  velmora_changelog_time("${newest_trailer}" changelog_time)
  set(${out} ${changelog_time} PARENT_SCOPE)
endfunction()
