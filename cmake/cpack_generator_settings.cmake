# Read by cpack before each generator runs (CPACK_PROJECT_CONFIG_FILE).

# CPack dates the archive's members by SOURCE_DATE_EPOCH: the builder's, or
# else the moment this tree was configured for (cmake/source_date_epoch.cmake).
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_CLC_SOURCE_DATE_EPOCH})
endif()

if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_PACKAGE_CONTACT MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "The package's Maintainer must read \"Name <address>\", not "
                      "\"${CPACK_PACKAGE_CONTACT}\": configure with "
                      "-DCLC_PACKAGE_CONTACT=\"Name <address>\", "
                      "or set DEBFULLNAME and DEBEMAIL before the first configuration")
endif()
