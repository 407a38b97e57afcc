# The package's copyright file in Debian's machine-readable format, with the
# licence text and the copyright line taken from LICENSE, so that the two can
# never say different things. Written to ${PROJECT_BINARY_DIR}/copyright.

file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" copyright_line "${license}")
set(copyright_holders "${CMAKE_MATCH_1}")
string(FIND "${license}" "Permission is hereby granted" permission_start)
if(NOT copyright_holders OR permission_start EQUAL -1)
  message(FATAL_ERROR "LICENSE is not the MIT licence text that packaging/copyright.cmake expects")
endif()
string(SUBSTRING "${license}" ${permission_start} -1 permission)
string(STRIP "${permission}" permission)
# In the format a licence text continues on lines that start with a space, and
# an empty line of it is a lone full stop.
string(REPLACE "\n\n" "\n.\n" permission "${permission}")
string(REPLACE "\n" "\n " permission "${permission}")

# Debian's short name for the MIT licence is Expat: "MIT" names several texts.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/copyright @ONLY CONTENT [[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Veltrane Mail
Upstream-Contact: @CPACK_PACKAGE_CONTACT@

Files: *
Copyright: @copyright_holders@
License: Expat
 @permission@
]])
