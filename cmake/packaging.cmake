# What `cmake --install` puts beside the program and the library: the man page,
# the copyright and changelog, and a CMake package for find_package(velmora);
# and the Debian packages that `cpack -G DEB` makes from the same rules.
include(CMakePackageConfigHelpers)

# The page velmora.html is made by its own WebAssembly build (cmake/emscripten-wasm32.cmake),
# which this build's compiler cannot do. Given the page that build made (VELMORA_WEB_PAGE),
# the program's install and packages carry it: in share/velmora, and in the Windows zip
# beside velmora.exe.
if(VELMORA_WEB_PAGE)
  if(NOT EXISTS ${VELMORA_WEB_PAGE})
    message(FATAL_ERROR "VELMORA_WEB_PAGE names no file: ${VELMORA_WEB_PAGE}")
  endif()
  if(WIN32)
    set(web_page_destination .)
  else()
    set(web_page_destination ${CMAKE_INSTALL_DATADIR}/velmora)
  endif()
  install(FILES ${VELMORA_WEB_PAGE} RENAME velmora.html
    DESTINATION ${web_page_destination} COMPONENT program)
endif()

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/packaging_windows.cmake)
  return()
endif()

# A release is recorded once, in packaging/debian/changelog (release_record.cmake): its
# newest entry is the version being built, so that the packages never ship a history that
# stops short of themselves, and the metainfo's releases are written from its entries.
include(${PROJECT_SOURCE_DIR}/cmake/release_record.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
velmora_read_releases(${PROJECT_SOURCE_DIR}/packaging/debian/changelog velmora_releases)
list(GET velmora_releases_versions 0 newest_version)
if(NOT newest_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/debian/changelog has no entry for velmora ${PROJECT_VERSION} "
    "at the top; its newest entry is velmora ${newest_version}")
endif()

# The man page and the changelog are installed compressed, as Debian wants them:
# gzip -9n, best compression and no file name or time stamp in the header, so
# that the same source always gives the same bytes.
find_program(GZIP gzip REQUIRED)
set(compressed_dir ${PROJECT_BINARY_DIR}/compressed)
file(MAKE_DIRECTORY ${compressed_dir})
set(compressed_files)
foreach(source docs/velmora.1 docs/velmora-page.1 packaging/debian/changelog)
  cmake_path(GET source FILENAME name)
  add_custom_command(OUTPUT ${compressed_dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${compressed_dir}/${name}
    COMMAND ${GZIP} -9nf ${compressed_dir}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
  list(APPEND compressed_files ${compressed_dir}/${name}.gz)
endforeach()
add_custom_target(velmora_compressed_docs ALL DEPENDS ${compressed_files})

install(FILES ${compressed_dir}/velmora.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)

# On a Linux desktop velmora is in the applications menu, with its icon: chosen there, it
# runs in a terminal window of its own, whose key wait keeps the window open until the
# user has read the result. The metainfo describes it to a distribution's software catalog:
# written from its template with the releases of the changelog, and with the page's
# description, menu entry and command where the page is installed.
set(desktop_dir ${PROJECT_SOURCE_DIR}/packaging/desktop)
set(metainfo ${PROJECT_BINARY_DIR}/metainfo/org.example.velmora.metainfo.xml)
set(VELMORA_METAINFO_RELEASES "${velmora_releases_metainfo}")
if(VELMORA_WEB_PAGE)
  set(VELMORA_METAINFO_PAGE_DESCRIPTION "
    <p>
      The same calculator comes as a web page, velmora.html, opened in the browser from its
      own menu entry: it works offline, draws both points on the curve, and takes a file of
      cases as the console reads it. Given the shock's level at the starting point, it gives
      the level at the ending; given also a component's allowed level, the distance where
      the shock falls to it, decided on the decimals typed and written on the safe side.
    </p>")
  set(VELMORA_METAINFO_PAGE_LAUNCHABLE
    "\n  <launchable type=\"desktop-id\">velmora-page.desktop</launchable>")
  set(VELMORA_METAINFO_PAGE_BINARY "\n    <binary>velmora-page</binary>")
else()
  set(VELMORA_METAINFO_PAGE_DESCRIPTION "")
  set(VELMORA_METAINFO_PAGE_LAUNCHABLE "")
  set(VELMORA_METAINFO_PAGE_BINARY "")
endif()
configure_file(${desktop_dir}/org.example.velmora.metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${desktop_dir}/velmora.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT program)
install(FILES ${desktop_dir}/velmora.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT program)
install(FILES ${metainfo}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT program)

# Given the page, a second entry, "velmora (page)", opens it in the user's browser through
# velmora-page, a command written at install time with the path the page has in the prefix
# installed to, and opening it with xdg-open, on which the package then depends.
if(VELMORA_WEB_PAGE)
  install(FILES ${desktop_dir}/velmora-page.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT program)
  install(FILES ${compressed_dir}/velmora-page.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
  install(CODE "
    set(velmora_page_template [==[${desktop_dir}/velmora-page.in]==])
    set(velmora_page_work [==[${PROJECT_BINARY_DIR}/page_command]==])
    set(velmora_bindir [==[${CMAKE_INSTALL_BINDIR}]==])
    set(velmora_datadir [==[${CMAKE_INSTALL_DATADIR}]==])
    include([==[${PROJECT_SOURCE_DIR}/cmake/install_page_command.cmake]==])"
    COMPONENT program)
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS xdg-utils)
endif()

# Each Debian package carries the copyright and the changelog in its own
# /usr/share/doc/<package>. A plain `cmake --install` puts them in velmora's
# folder only; velmora-dev's copy is for its package.
set(package_documents
  ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
  ${compressed_dir}/changelog.gz)
install(FILES ${package_documents}
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/velmora COMPONENT program)
install(FILES ${package_documents}
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/velmora-dev COMPONENT development
  EXCLUDE_FROM_ALL)

set(velmora_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/velmora)
install(EXPORT velmora_targets
  NAMESPACE velmora::
  FILE velmoraTargets.cmake
  DESTINATION ${velmora_package_dir}
  COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/velmoraConfig.cmake.in
  ${PROJECT_BINARY_DIR}/velmoraConfig.cmake
  INSTALL_DESTINATION ${velmora_package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/velmoraConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/velmoraConfig.cmake
  ${PROJECT_BINARY_DIR}/velmoraConfigVersion.cmake
  DESTINATION ${velmora_package_dir}
  COMPONENT development)

# Debian packages: velmora (the program and its man page) and velmora-dev (the
# library, its header and the CMake package).
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "velmora developers")
set(CPACK_PACKAGE_CONTACT "velmora developers <velmora@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Each package's description starts with its own summary line; the empty
# common summary keeps CPack from putting the project's DESCRIPTION over both.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "velmora developers <velmora@example.org>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/velmora")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program development)

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME velmora)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "${PROJECT_DESCRIPTION}
velmora is a calculator of pyrotechnic shock for aerospace test and
structures engineers. For a starting point and an ending along a
cylindrical shell it reads the empirical curve of NASA CR 116406,
Pyrotechnic Shock Data, Figure 3.1, and prints the fraction of the peak
shock level remaining at each and their ratio, one calculation after
another or for a file of cases.")
if(VELMORA_WEB_PAGE)
  string(APPEND CPACK_DEBIAN_PROGRAM_DESCRIPTION "
.
The same calculator comes as a web page, velmora.html, that works offline
in the browser, opened from the menu or by velmora-page. Given the
shock's level at the starting point it gives the level at the ending,
and given a component's allowed level the distance where the shock falls
to it, written on the safe side.")
endif()

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME velmora-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
get_target_property(shock_model_type velmora_shock_model TYPE)
string(REPLACE "_LIBRARY" "" shock_model_kind "${shock_model_type}")
string(TOLOWER "${shock_model_kind}" shock_model_kind)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "\
pyrotechnic shock curve library of velmora, with header and CMake package
The shock curve of velmora as a library for other programs: the
empirical curve of NASA CR 116406, Figure 3.1, as a ${shock_model_kind} C++20
library with its header <velmora/shock_curve.hpp> and a CMake package,
find_package(velmora) with the target velmora::shock_model.")
# python3-velmora (the Python module, when it is built): the package velmora in
# /usr/lib/python3/dist-packages, with its copyright and changelog, depending on the Python and
# the numpy it was built with.
if(TARGET velmora_python)
  list(APPEND CPACK_COMPONENTS_ALL python)
  install(FILES ${package_documents}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/python3-velmora COMPONENT python
    EXCLUDE_FROM_ALL)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-velmora)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  get_property(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS GLOBAL PROPERTY velmora_python_depends)
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION "\
pyrotechnic shock curve of velmora for Python and numpy
The shock curve of velmora as the Python module velmora: the empirical
curve of NASA CR 116406, Figure 3.1, the percent of the peak shock
remaining at a distance from the source along a cylindrical shell, the
remaining ratio between two distances, and where the shock falls to a
percent, over numbers and numpy arrays, with the values of velmora's
own library.")
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)
