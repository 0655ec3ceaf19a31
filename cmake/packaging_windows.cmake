# The Windows package that `cpack -G ZIP` makes in a Windows build:
# velmora-<version>-win64.zip, holding velmora.exe, README.txt and LICENSE.txt (and
# velmora.html when the build is given it) side by side at its top, as Windows' "Extract
# All" expects. The library, its header and CMake package are left out: the zip is for
# engineers who run the program.
# Given the page velmora.html, the zip carries it too, and README.txt says so.
# The texts are for Notepad: CR LF line ends, and nothing that points outside the zip.
if(VELMORA_WEB_PAGE)
  set(zip_listing "velmora.exe, velmora.html, this README.txt\nand LICENSE.txt")
  set(web_page_section [=[

In a browser
------------

velmora.html is the same calculator as one web page, for a desk where
velmora.exe may not run: double-click it to open it in your browser.
It needs no network and sends nothing anywhere. It gives the same
numbers as velmora.exe, draws both points on the curve, and for a cases
file gives exactly what velmora.exe writes for it. Given the shock's
level at the starting point, it gives the level at the ending; given
also a component's allowed level, the distance where the shock falls to
it, rounded away from the source.
]=])
else()
  set(zip_listing "velmora.exe, this README.txt and LICENSE.txt")
  set(web_page_section "")
endif()
# The title, underlined to its length whatever the version.
set(title "velmora ${PROJECT_VERSION} for Windows")
string(LENGTH "${title}" title_length)
string(REPEAT "=" ${title_length} title_underline)
# configure_file makes the template's own line ends CR LF, not those inside the values.
string(REPLACE "\n" "\r\n" zip_listing "${zip_listing}")
string(REPLACE "\n" "\r\n" web_page_section "${web_page_section}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in
  ${PROJECT_BINARY_DIR}/package/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE
  ${PROJECT_BINARY_DIR}/package/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/package/README.txt ${PROJECT_BINARY_DIR}/package/LICENSE.txt
  DESTINATION . COMPONENT program)

set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "velmora developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME velmora-${PROJECT_VERSION}-win64)
set(CPACK_GENERATOR ZIP)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL program)
set(CPACK_STRIP_FILES ON)
include(CPack)
