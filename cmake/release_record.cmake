# The releases as packaging/debian/changelog records them: the one record of every release,
# its version, its date and what changed, newest first. The packages' version must be the
# newest entry's (packaging.cmake), the metainfo's releases are written from the entries, and
# the test packaging/release_record checks that what is installed agrees with them.
#
# An entry is Debian's:
#   velmora (1.2.1) unstable; urgency=medium
#   <blank>
#     * What changed, one item each,
#       continued on lines of four blanks.
#   <blank>
#    -- velmora developers <velmora@example.org>  Sun, 13 Dec 2026 08:00:00 +0000
# with its time in UTC (+0000), so that the day it gives is the release's date everywhere.

# Reads a changelog into <prefix>_versions and <prefix>_dates (YYYY-MM-DD), newest first, and
# <prefix>_metainfo, the entries as AppStream <release> elements, each with its items as a
# list; fails on an entry it cannot read.
function(velmora_read_releases changelog prefix)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  file(READ ${changelog} text)
  # Lines as a list: their own semicolons kept apart from the list's.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(versions)
  set(dates)
  set(metainfo "")
  set(items "")
  set(item "")
  foreach(line IN LISTS lines)
    string(REPLACE "<semicolon>" ";" line "${line}")
    if(line MATCHES "^velmora \\(([0-9][0-9.]*)\\) ")
      list(APPEND versions ${CMAKE_MATCH_1})
      set(items "")
      set(item "")
    elseif(line MATCHES "^  \\* (.+)$")
      velmora_append_release_item(items "${item}")
      set(item "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^    (.+)$" AND NOT item STREQUAL "")
      string(APPEND item " ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ -- ")
      if(NOT line MATCHES "  [A-Z][a-z][a-z], +([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) [0-9][0-9]:[0-9][0-9]:[0-9][0-9] \\+0000$")
        message(FATAL_ERROR "${changelog}: no date in UTC (+0000) in the line: ${line}")
      endif()
      list(FIND months ${CMAKE_MATCH_2} month)
      if(month EQUAL -1)
        message(FATAL_ERROR "${changelog}: no month ${CMAKE_MATCH_2} in the line: ${line}")
      endif()
      math(EXPR month "${month} + 1")
      math(EXPR day "${CMAKE_MATCH_1}")
      string(LENGTH "${month}" length)
      if(length EQUAL 1)
        set(month 0${month})
      endif()
      string(LENGTH "${day}" length)
      if(length EQUAL 1)
        set(day 0${day})
      endif()
      set(date ${CMAKE_MATCH_3}-${month}-${day})
      list(APPEND dates ${date})
      velmora_append_release_item(items "${item}")
      set(item "")
      list(LENGTH versions count)
      if(NOT count EQUAL 0 AND NOT items STREQUAL "")
        list(GET versions -1 version)
        string(APPEND metainfo "    <release version=\"${version}\" date=\"${date}\">\n"
          "      <description>\n        <ul>\n${items}        </ul>\n      </description>\n"
          "    </release>\n")
      endif()
    endif()
  endforeach()
  list(LENGTH versions version_count)
  list(LENGTH dates date_count)
  string(REGEX MATCHALL "<release " written "${metainfo}")
  list(LENGTH written written_count)
  if(version_count EQUAL 0 OR NOT version_count EQUAL date_count OR
      NOT version_count EQUAL written_count)
    message(FATAL_ERROR "${changelog}: ${version_count} entries, ${date_count} dates and "
      "${written_count} with changes: every entry needs its version, its changes and its date")
  endif()
  set(${prefix}_versions ${versions} PARENT_SCOPE)
  set(${prefix}_dates ${dates} PARENT_SCOPE)
  set(${prefix}_metainfo "${metainfo}" PARENT_SCOPE)
endfunction()

# Appends an item of a release's changes, XML-escaped, to the <li> elements in items_var.
function(velmora_append_release_item items_var item)
  if(item STREQUAL "")
    return()
  endif()
  string(REPLACE "&" "&amp;" item "${item}")
  string(REPLACE "<" "&lt;" item "${item}")
  string(REPLACE ">" "&gt;" item "${item}")
  set(${items_var} "${${items_var}}          <li>${item}</li>\n" PARENT_SCOPE)
endfunction()
