# `cpack -G DEB` in a build tree makes a Debian package of what
# `cmake --install` installs, under /usr (the DEB generator's own prefix).
# Its Depends come from dpkg-shlibdeps (Debian's dpkg-dev; CPack finds the
# binaries with `file`), from the libraries the binary links.
# `cpack --config CPackSourceConfig.cmake` makes the source tarball.
set(CPACK_GENERATOR DEB)
# Into the build tree wherever cpack is run from (-B says otherwise).
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the clc authors")

# Who answers for the package: the one who builds it, as Debian's own tools
# take them (DEBFULLNAME and DEBEMAIL), else as git knows them. The
# Maintainer field must read "Name <address>". Where none of them is set (a
# fresh machine), the package says that it is a local build, at an address
# of the reserved domain .invalid, which no mail reaches.
set(CLC_LOCAL_BUILD_CONTACT "clc local build <local-build@clc.invalid>")
set(clc_contact "${CLC_LOCAL_BUILD_CONTACT}")
if(DEFINED ENV{DEBEMAIL} AND "$ENV{DEBEMAIL}" MATCHES "<")
  set(clc_contact "$ENV{DEBEMAIL}")
elseif(DEFINED ENV{DEBEMAIL} AND DEFINED ENV{DEBFULLNAME})
  set(clc_contact "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
elseif(EXISTS ${PROJECT_SOURCE_DIR}/.git)
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} config user.name WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE clc_name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} config user.email WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE clc_email OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(clc_name AND clc_email)
      set(clc_contact "${clc_name} <${clc_email}>")
    endif()
  endif()
endif()
set(CLC_PACKAGE_CONTACT "${clc_contact}" CACHE STRING
    "The Debian package's Maintainer, \"Name <address>\" (default: DEBFULLNAME and DEBEMAIL, or git's user, else a local build's)")
if(CLC_PACKAGE_CONTACT STREQUAL CLC_LOCAL_BUILD_CONTACT)
  message(STATUS "The Debian package's Maintainer: ${CLC_PACKAGE_CONTACT} (configure with "
                 "-DCLC_PACKAGE_CONTACT=\"Name <address>\" to sign it)")
endif()
set(CLC_HOMEPAGE "" CACHE STRING "The Debian package's Homepage field, left out when empty")
set(CPACK_PACKAGE_CONTACT "${CLC_PACKAGE_CONTACT}")
if(CLC_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CLC_HOMEPAGE}")
endif()

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen ${PROJECT_DESCRIPTION}")
# Lines of Debian's long description, as its control file wants them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "clc shows a built-in catalogue of 237 acronyms of bulletin-board groups"
       "and terms, page by page on an 80x25 colour text screen, with a help"
       "screen, a pause and a jump to a letter on the function keys.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# At cpack time: file times from this tree's moment, the contact checked.
set(CPACK_CLC_SOURCE_DATE_EPOCH ${CLC_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_generator_settings.cmake)
# Debian ships binaries stripped as its own tools strip them, manual pages
# compressed, and a native package's changelog. The files' modes and those
# of the archive's members are fixed, whatever the umask of the one who
# packages.
set(CPACK_CLC_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS
    ${CMAKE_CURRENT_LIST_DIR}/strip_binaries.cmake ${CMAKE_CURRENT_LIST_DIR}/compress_man_pages.cmake
    ${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake ${CMAKE_CURRENT_LIST_DIR}/package_file_modes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_archive_modes.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The source tarball, clc-VERSION.tar.gz: the tree's files at the top of
# clc-VERSION/, without builds, history or editor caches.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
# The source folder's name as a pattern, its special characters in brackets
# (a backslash would have to survive CPack's copy of the setting).
string(REGEX REPLACE "([.+*?()^$|])" "[\\1]" clc_source_pattern "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES "^${clc_source_pattern}/build" "^${clc_source_pattern}/[.]git(/|$)"
                              "^${clc_source_pattern}/[.]cache/" "/compile_commands[.]json$")

include(CPack)
