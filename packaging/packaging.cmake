# Installation of the program and its manual page, and the Debian package that
# CPack builds from that installation (cpack -G DEB in the build directory).
# The package's manual page is gzipped in the staging tree only, so that a plain
# cmake --install keeps the page as it is written.

include(GNUInstallDirs)

# install(TARGETS) sees only targets defined before it.
if(NOT TARGET veltrane-mail)
  message(FATAL_ERROR "packaging.cmake must be included after add_subdirectory(src)")
endif()

install(TARGETS veltrane-mail RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/veltrane-mail.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrane-mail)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Veltrane Mail developers <dev@veltrane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "window that shows one mail message and replies to it or sends it")
# Lines of the extended description stay below 80 columns, as dpkg shows them.
set(CPACK_PACKAGE_DESCRIPTION
    "A host mail system starts this program once per message. It shows the\n\
message's sender, date, recipients and body in a window whose texts are in\n\
Dutch, French, English or German, turns it into a reply with one button,\n\
and on Send writes one outbox file per recipient for the host to collect.\n\
It does no networking and keeps no store.")
# RelWithDebInfo builds carry debugging symbols; the packaged binary goes without.
set(CPACK_STRIP_FILES ON)
# Directories that the package creates get 0755 whatever the builder's umask is.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (from dpkg-dev) turns the binary's libraries into Depends.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian keeps manual pages gzipped; -n leaves the name and time out, so the
# package's bytes do not depend on when it was built.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/compress_manual_pages.cmake @ONLY CONTENT [[
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*.[1-9]")
list(FILTER pages INCLUDE REGEX "/man/man[1-9]/[^/]+$")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
]])
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/compress_manual_pages.cmake)

include(CPack)
