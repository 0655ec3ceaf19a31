# Building the page velmora.html with Debian's emscripten (package emscripten):
#   cmake -B build-web --toolchain cmake/emscripten-wasm32.cmake
# The program's own C++ is compiled to WebAssembly; the page is written around it.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emscripten's JavaScript optimizer, run when it links, loads the acorn parser, which
# Debian keeps among its node modules (package node-acorn); node looks there only
# when NODE_PATH names that folder.
set(velmora_node_modules /usr/share/nodejs)
if(NOT EXISTS ${velmora_node_modules}/acorn)
  message(FATAL_ERROR "acorn is not in ${velmora_node_modules} (Debian package node-acorn)")
endif()
set(CMAKE_CXX_LINKER_LAUNCHER /usr/bin/env NODE_PATH=${velmora_node_modules})
