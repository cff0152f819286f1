# CLC_DPKG_BUILDFLAGS: compile and link with the flags Debian builds its
# packages with, as dpkg-buildflags gives them with every hardening feature
# (-D_FORTIFY_SOURCE, the stack protector, -z relro -z now, ...). The
# package preset turns it on; a distribution's own build (dh) passes these
# flags itself through CXXFLAGS and LDFLAGS and leaves it off.
option(CLC_DPKG_BUILDFLAGS "Compile and link with the flags of dpkg-buildflags, hardening=+all" OFF)
if(NOT CLC_DPKG_BUILDFLAGS)
  return()
endif()
find_program(CLC_DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags)
if(NOT CLC_DPKG_BUILDFLAGS_PROGRAM)
  message(WARNING "CLC_DPKG_BUILDFLAGS: no dpkg-buildflags (Debian: dpkg-dev); built without its flags")
  return()
endif()
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${CLC_DPKG_BUILDFLAGS_PROGRAM} --get ${kind}
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  if(kind STREQUAL "LDFLAGS")
    add_link_options(${flags})
  else()
    add_compile_options(${flags})
  endif()
endforeach()
