# wine, which runs every test program of a Windows build made on Linux: its
# environment, written here only, and wine as the emulator of the test programs.
# wine keeps its prefix (its C: drive and registry) in the build tree, and says
# nothing of its own on the tests' standard error.
set(wine_environment
  WINEPREFIX=${PROJECT_BINARY_DIR}/wine-prefix
  WINEDEBUG=-all
  WINEDLLOVERRIDES=mscoree,mshtml=)  # no .NET or Gecko installer on the prefix's first start
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env ${wine_environment} wine)
