# Installation of the window and of the host beside it, their manual pages,
# desktop entries and icon, and the Debian package that CPack builds from that
# installation (cpack -G DEB in the build directory). The package's manual page and changelog are gzipped in
# the staging tree only, so that a plain cmake --install keeps them as written.

include(GNUInstallDirs)

# install(TARGETS) sees only targets defined before it.
if(NOT TARGET veltrane-mail OR NOT TARGET veltrane-host)
  message(FATAL_ERROR "packaging.cmake must be included after add_subdirectory(src)")
endif()

# The host finds the window beside its own executable, so both go into one
# directory.
install(TARGETS veltrane-mail veltrane-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/veltrane-mail.1 ${PROJECT_SOURCE_DIR}/docs/veltrane-host.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A host starts the window, not a menu: its entry is hidden there and gives the
# window its name and icon in the desktop's window lists and switchers. The
# host's two entries are hidden as well and claim no type as default: the user
# chooses them with xdg-mime. Two, since open takes a file (%f) and compose a
# mailto: URI (%u).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/veltrane-mail.desktop
              ${PROJECT_SOURCE_DIR}/packaging/veltrane-host.desktop
              ${PROJECT_SOURCE_DIR}/packaging/veltrane-host-mailto.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrane-mail)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Veltrane Mail developers <dev@veltrane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "window that shows one mail message and replies to it or sends it")
# Lines of the extended description stay below 80 columns, as dpkg shows them.
set(CPACK_PACKAGE_DESCRIPTION
    "A host mail system starts the window, veltrane-mail, once per message.\n\
It shows the message's sender, date, recipients and body in a window whose\n\
texts are in Dutch, French, English or German, turns it into a reply with\n\
one button, and on Send writes one outbox file per recipient for the host\n\
to collect. It does no networking and keeps no store.\n\
.\n\
The package also holds veltrane-host, a host for the desktop and for\n\
terminal mail readers: it turns a mail message (a saved .eml file, a file of\n\
a Maildir, or a message on standard input) into the window's message file,\n\
runs the window, and submits what is sent through the system's sendmail\n\
interface, keeping each message that the transport refuses until it is\n\
accepted.")
# RelWithDebInfo builds carry debugging symbols; the packaged binaries go without.
set(CPACK_STRIP_FILES ON)
# Directories that the package creates get 0755 whatever the builder's umask is.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

include(${CMAKE_CURRENT_LIST_DIR}/copyright.cmake)
# The version of the changelog's latest entry is the package's version, and a
# version without a Debian revision makes the package native, whose changelog
# Debian names changelog.gz.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_head LIMIT_COUNT 1)
string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
if(NOT changelog_head MATCHES "^veltrane-mail \\(${version_pattern}\\) ")
  message(FATAL_ERROR "the latest entry of packaging/changelog is not version ${PROJECT_VERSION}: "
                      "${changelog_head}")
endif()
install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_SOURCE_DIR}/packaging/changelog
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (from dpkg-dev) turns the libraries of both programs into
# Depends: Qt's for the window, GMime's and GLib's for the host.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt opens Wayland sessions through this plugin and falls back to X11 without
# it. The host submits through /usr/sbin/sendmail, which any mail transport
# provides; Debian's way of asking for one is this pair. A recommendation, not
# a dependency: the window works without it, and the host's submit setting may
# name another command.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, default-mta | mail-transport-agent")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian keeps manual pages and changelogs gzipped; -n leaves the name and time
# out, so the package's bytes do not depend on when it was built.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/compress_documents.cmake @ONLY CONTENT [[
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*.[1-9]")
list(FILTER pages INCLUDE REGEX "/man/man[1-9]/[^/]+$")
file(GLOB_RECURSE changelogs "${CPACK_TEMPORARY_DIRECTORY}/changelog")
list(FILTER changelogs INCLUDE REGEX "/doc/[^/]+/changelog$")
foreach(document IN LISTS pages changelogs)
  execute_process(COMMAND gzip -9nf "${document}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
]])
# CPack's strip keeps the compilers' version notes, which nothing reads; Debian's
# own packaging tools drop them as well.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/strip_comments.cmake @ONLY CONTENT [[
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/@CMAKE_INSTALL_BINDIR@/*")
if(NOT programs)
  message(FATAL_ERROR "no programs to strip in the staging tree")
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND "@CMAKE_STRIP@" --remove-section=.comment --remove-section=.note
                          "${program}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
]])
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/compress_documents.cmake
                            ${PROJECT_BINARY_DIR}/strip_comments.cmake)

include(CPack)
