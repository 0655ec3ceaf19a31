# Every VELMORA_* option of the build, in one place, each with its default and what it does.
# `cmake -LH <build>` lists them with their help. The files that act on them: warnings.cmake,
# sanitizers.cmake, hardening.cmake, packaging.cmake, release.cmake, the top
# CMakeLists.txt (GoogleTest, the Python module's tests), src/CMakeLists.txt (the Python
# module) and the page's tests.

# Every build, velmora's own and a project's that takes velmora in.
option(VELMORA_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

# The page's build (cmake/emscripten-wasm32.cmake): its tests in a browser.
if(EMSCRIPTEN)
  set(VELMORA_CHROMIUM /usr/bin/chromium CACHE FILEPATH "The chromium the page's tests drive")
  set(VELMORA_NATIVE_PROGRAM "" CACHE FILEPATH
    "A native velmora to check the page against; built here when empty")
  option(VELMORA_PAGE_BENCHMARK "Add the page's benchmark (page/benchmark) to the tests" OFF)
  return()
endif()

# Taken in by another project, velmora builds the library alone and has no more options.
if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()

# The native and the Windows build; or, with VELMORA_RELEASE, the build of every shipped file,
# which takes none of the options below.
option(VELMORA_RELEASE
  "Build every shipped file instead, each in a build of its own in this one (cmake/release.cmake)"
  OFF)
if(VELMORA_RELEASE)
  return()
endif()
option(VELMORA_SANITIZE "Build with -fsanitize=address,undefined" OFF)
option(VELMORA_FUZZ
  "Build the libFuzzer targets velmora_fuzz and velmora_answers_fuzz (clang only)" OFF)
# The Python module velmora (src/python, tests/python), for notebooks and scripts: built by
# default for the Python that runs its tests; not when cross-building, where no Python of the
# target runs here, nor in instrumented builds, whose module Debian's Python could not load
# without the sanitizers' runtime preloaded into it.
if(NOT CMAKE_CROSSCOMPILING AND NOT VELMORA_SANITIZE AND NOT VELMORA_FUZZ)
  set(python_by_default ON)
else()
  set(python_by_default OFF)
endif()
option(VELMORA_PYTHON "Build the Python module velmora (Debian's Python, pybind11 and numpy)"
  ${python_by_default})
set(VELMORA_WEB_PAGE "" CACHE FILEPATH
  "velmora.html from the WebAssembly build, installed and packaged with the program")
set(VELMORA_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
  "GoogleTest's sources, built with the project when no built copy is found")
