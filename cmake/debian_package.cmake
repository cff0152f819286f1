# `cpack -G DEB` in a build tree makes a Debian package of what
# `cmake --install` installs, under /usr. Its Depends come from
# dpkg-shlibdeps (Debian's dpkg-dev; CPack finds the binaries with `file`),
# from the libraries the binary links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the clc authors")
set(CPACK_PACKAGE_CONTACT "the clc authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen ${PROJECT_DESCRIPTION}")
# Lines of Debian's long description, as its control file wants them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "clc shows a built-in catalogue of 237 acronyms of bulletin-board groups"
       "and terms, page by page on an 80x25 colour text screen, with a help"
       "screen, a pause and a jump to a letter on the function keys.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Whatever the umask of the one who packages.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Debian ships manual pages compressed.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/compress_man_pages.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# `make package_source`: the repository's files, without builds and history.
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/[.]git/" "/[.]cache/")

include(CPack)
