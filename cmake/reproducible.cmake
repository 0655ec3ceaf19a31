# Builds that anyone can repeat bit for bit, as Debian's reproducible builds do: the same
# commit gives the same program, library, packages and zip, whatever folder it is built in,
# whenever, and under whatever umask.
#
# - The folders' paths stay out of what is built: the source folder is recorded as "." and
#   the build folder as "build" in the debug information (and so in the build-id that the
#   stripped program keeps). A later map wins where both match, as with a build folder
#   inside the source folder, for GCC (last given) and clang (longest prefix) alike.
# - Every time stamp is the source's own time, SOURCE_DATE_EPOCH: the caller's when it is
#   set at configure time, else the last commit's when the source is a git work tree of
#   its own, else the date of the newest entry of packaging/debian/changelog, as Debian
#   takes it. cpack reads it from package_time.cmake (the packages' archives and the
#   Windows zip, whose DOS times are then UTC's); the MinGW-w64 linker reads it for
#   velmora.exe's PE header.
# - Folders made by an install get mode 755 whatever the umask.

add_compile_options(
  "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
  "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")

if(NOT DEFINED CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS)
  set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)
velmora_source_date_epoch(VELMORA_SOURCE_DATE_EPOCH source_date_depends)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source_date_depends})
message(STATUS "SOURCE_DATE_EPOCH for the packages: ${VELMORA_SOURCE_DATE_EPOCH}")

# MinGW-w64's linker stamps the PE header with SOURCE_DATE_EPOCH when it is set.
if(MINGW AND NOT DEFINED CMAKE_CXX_LINKER_LAUNCHER)
  set(CMAKE_CXX_LINKER_LAUNCHER
    ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${VELMORA_SOURCE_DATE_EPOCH})
endif()

# cpack reads this before it makes a package: the time stamps of the archives, and of the
# files stripped into them, are SOURCE_DATE_EPOCH's unless the caller sets their own.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/package_time.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} @ONLY CONTENT [=[
# Written by velmora's configure; read by cpack before it makes a package.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} @VELMORA_SOURCE_DATE_EPOCH@)
endif()
# A zip entry's DOS date and time are local time: UTC, whatever the builder's time zone.
set(ENV{TZ} UTC0)
# The members of a .deb take their modes from the umask that cpack runs under.
execute_process(COMMAND sh -c umask RESULT_VARIABLE umask_failed OUTPUT_VARIABLE umask
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(CPACK_GENERATOR STREQUAL "DEB" AND (umask_failed OR NOT umask MATCHES "^0*22$"))
  message(WARNING "cpack runs with umask ${umask}: the .deb files' members carry modes that "
    "another build under umask 022 would not; run cpack under umask 022 for packages "
    "that anyone can rebuild bit for bit")
endif()
]=])
