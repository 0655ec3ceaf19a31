# Run at install time, by `cmake --install` and by cpack: writes velmora-page with the path
# that the page velmora.html has in the prefix being installed to, and installs it beside
# the program. The path is the prefix's own, without DESTDIR, which only stages the files.
# Expects CMAKE_INSTALL_PREFIX and:
#   velmora_page_template  packaging/desktop/velmora-page.in
#   velmora_page_work      a folder of the build tree to write the command in
#   velmora_bindir         the programs' folder, relative to the prefix or absolute
#   velmora_datadir        the data folder, relative to the prefix or absolute

# A folder of the prefix, as GNUInstallDirs gives it: relative to the prefix, or absolute.
# A relative prefix (cmake --install --prefix some/folder) is taken from the folder the
# install runs in, as the install itself takes it.
function(velmora_prefix_folder folder out)
  if(IS_ABSOLUTE "${folder}")
    set(${out} "${folder}" PARENT_SCOPE)
  else()
    get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
    set(${out} "${prefix}/${folder}" PARENT_SCOPE)
  endif()
endfunction()

velmora_prefix_folder("${velmora_datadir}" data_folder)
velmora_prefix_folder("${velmora_bindir}" program_folder)
# The path as one word of sh, in single quotes, each quote in it closed, escaped and reopened.
string(REPLACE "'" "'\\''" page "${data_folder}/velmora/velmora.html")
set(velmora_page_quoted "'${page}'")
configure_file("${velmora_page_template}" "${velmora_page_work}/velmora-page" @ONLY)
file(INSTALL DESTINATION "${program_folder}" TYPE PROGRAM FILES "${velmora_page_work}/velmora-page")
