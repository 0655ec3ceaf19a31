# Writes the one self-contained file velmora.html: the page's HTML, with its style sheet,
# its scripts (each its own <script>, in the order given, with the id script-<name>), the
# batch worker's scripts, the WebAssembly engine's JavaScript, the WebAssembly module in base64,
# the plain JavaScript engine compressed by gzip and in base64, the version and the license put
# in where the page marks them. A worker's script that is also
# one of the page's is carried once, in the page: the worker is made from the page's copy.
#   cmake -DPAGE=page.html.in -DSTYLE=page.css -DSCRIPTS=a.js,b.js -DWORKER=c.js,worker.js
#         -DENGINE=velmora_engine.js -DJS_ENGINE=velmora_engine_js.js
#         -DMODULE=velmora_engine.wasm -DBASE64=/usr/bin/base64 -DGZIP=/usr/bin/gzip
#         -DLICENSE=LICENSE
#         -DVERSION=1.2.1 -DOUTPUT=velmora.html -P inline_page.cmake
cmake_policy(VERSION 3.25)
foreach(input PAGE STYLE ENGINE JS_ENGINE LICENSE)
  file(READ ${${input}} ${input}_text)
endforeach()

execute_process(COMMAND ${BASE64} -w 0 ${MODULE}
  OUTPUT_VARIABLE MODULE_text RESULT_VARIABLE base64_status)
if(NOT base64_status EQUAL 0 OR MODULE_text STREQUAL "")
  message(FATAL_ERROR "cannot write ${MODULE} in base64: ${base64_status}")
endif()

# The plain JavaScript engine is evaluated only in a browser that runs no WebAssembly, and is
# the largest part of the page: it is carried compressed, which a page unpacks with the
# browser's own DecompressionStream, a third of its size. gzip -n writes no name or time, so
# the same engine gives the same bytes.
execute_process(COMMAND ${GZIP} -9nc ${JS_ENGINE}
  COMMAND ${BASE64} -w 0
  OUTPUT_VARIABLE JS_ENGINE_packed RESULTS_VARIABLE packed_statuses)
if(NOT packed_statuses STREQUAL "0;0" OR JS_ENGINE_packed STREQUAL "")
  message(FATAL_ERROR "cannot compress ${JS_ENGINE} with gzip and write it in base64: "
    "${packed_statuses}")
endif()

# A script holding "</script" would end its element early and spill into the page.
function(check_script file text)
  string(TOLOWER "${text}" lower_text)
  string(FIND "${lower_text}" "</script" found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "${file} holds </script, which cannot be put inside the page")
  endif()
endfunction()
foreach(script ENGINE JS_ENGINE)
  check_script(${${script}} "${${script}_text}")
endforeach()

# The names of velmora_page that the paragraph of a script's head opening with "// <heading>:"
# names, its lines up to the next that does not go on with "//   ", into out.
function(names_in_heading text heading out)
  string(REGEX MATCH "\n// ${heading}:[^\n]*(\n//   [^\n]*)*" paragraph "\n${text}")
  if(paragraph STREQUAL "")
    set(${out} "NOTFOUND" PARENT_SCOPE)
    return()
  endif()
  string(REGEX MATCHALL "velmora_page\\.[a-z_]+" named "${paragraph}")
  list(TRANSFORM named REPLACE "^velmora_page\\." "")
  list(REMOVE_DUPLICATES named)
  set(${out} "${named}" PARENT_SCOPE)
endfunction()

# Checks a script's head against its place among the scripts before it: it must say what it
# needs and what it provides, need only names that an earlier script provides, and use of
# velmora_page (as page.name) only what it needs or provides itself. provided_list names the
# list of what the scripts before it provide, which is given back with this script's names added.
function(check_script_head file text provided_list)
  names_in_heading("${text}" "Needs" needs)
  names_in_heading("${text}" "Provides" provides)
  if(needs STREQUAL "NOTFOUND" OR provides STREQUAL "NOTFOUND")
    message(FATAL_ERROR "${file} does not say at its head what it needs and what it provides "
      "(\"// Needs: ...\" and \"// Provides: ...\")")
  endif()
  foreach(name IN LISTS needs)
    if(NOT name IN_LIST ${provided_list})
      message(FATAL_ERROR "${file} needs velmora_page.${name}, which no script before it provides")
    endif()
  endforeach()
  string(REGEX MATCHALL "[^a-z_.]page\\.[a-z_]+" used "${text}")
  list(TRANSFORM used REPLACE "^.page\\." "")
  list(REMOVE_DUPLICATES used)
  foreach(name IN LISTS used)
    if(NOT name IN_LIST needs AND NOT name IN_LIST provides)
      message(FATAL_ERROR "${file} uses page.${name} without saying at its head that it needs it")
    endif()
  endforeach()
  list(APPEND ${provided_list} ${provides})
  set(${provided_list} "${${provided_list}}" PARENT_SCOPE)
endfunction()

# The texts of a comma-separated list of script files, in order, each checked and put
# between before and after, in which <name> stands for the file's name without .js; a file
# of the list left_out is checked in its place but not carried, and its name is given, in
# order, in the list left_out_names.
function(joined_scripts files before after left_out out left_out_names)
  string(REPLACE "," ";" file_list "${files}")
  string(REPLACE "," ";" left_out_list "${left_out}")
  set(joined "")
  set(provided "")
  set(names_left_out "")
  foreach(file IN LISTS file_list)
    file(READ ${file} text)
    check_script(${file} "${text}")
    check_script_head(${file} "${text}" provided)
    if(file IN_LIST left_out_list)
      get_filename_component(name ${file} NAME_WE)
      list(APPEND names_left_out ${name})
      continue()
    endif()
    # Lines of comment only are for the sources' readers, and so is the indentation of the
    # lines; the page carries the code without them, which keeps it well within its size.
    # Dropping indentation would change the text of a template literal over several lines,
    # so a script must have none.
    string(REGEX REPLACE "`[^`\n]*`" "" unclosed "${text}")
    string(FIND "${unclosed}" "`" found)
    if(NOT found EQUAL -1)
      message(FATAL_ERROR "${file} holds a template literal over several lines, or a lone `, "
        "which the page cannot carry without its indentation")
    endif()
    string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" text "\n${text}")
    string(REGEX REPLACE "\n[ \t]+" "\n" text "${text}")
    string(REGEX REPLACE "^\n" "" text "${text}")
    get_filename_component(name ${file} NAME_WE)
    string(REPLACE "<name>" "${name}" named_before "${before}")
    string(APPEND joined "${named_before}${text}${after}")
  endforeach()
  set(${out} "${joined}" PARENT_SCOPE)
  list(JOIN names_left_out "," names_left_out)
  set(${left_out_names} "${names_left_out}" PARENT_SCOPE)
endfunction()

# The page's own scripts, each in an element of its own; the batch worker's, one after the
# other in the one text the worker is made from, but those the page carries already, which the
# worker's element names in the order the worker runs them.
joined_scripts("${SCRIPTS}" "<script id=\"script-<name>\">\n" "</script>\n" "" SCRIPTS_text
  page_shared)
joined_scripts("${WORKER}" "" "\n" "${SCRIPTS}" WORKER_text WORKER_SHARED_text)

# The license is shown as text, so its HTML specials are escaped.
string(REPLACE "&" "&amp;" LICENSE_text "${LICENSE_text}")
string(REPLACE "<" "&lt;" LICENSE_text "${LICENSE_text}")
string(REPLACE ">" "&gt;" LICENSE_text "${LICENSE_text}")

# Each mark must be there once, and the scripts, the engines and the module last, so that
# nothing in the inserted texts is taken for a mark.
set(page "${PAGE_text}")
foreach(mark VERSION LICENSE STYLE WORKER_SHARED SCRIPTS WORKER ENGINE JS_ENGINE MODULE)
  set(placeholder "@VELMORA_${mark}@")
  string(FIND "${page}" "${placeholder}" first)
  string(FIND "${page}" "${placeholder}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "${PAGE} must hold ${placeholder} exactly once")
  endif()
  if(mark STREQUAL "VERSION")
    string(REPLACE "${placeholder}" "${VERSION}" page "${page}")
  elseif(mark STREQUAL "JS_ENGINE")
    string(REPLACE "${placeholder}" "${JS_ENGINE_packed}" page "${page}")
  else()
    string(REPLACE "${placeholder}" "${${mark}_text}" page "${page}")
  endif()
endforeach()
file(WRITE ${OUTPUT} "${page}")
