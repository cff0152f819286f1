# The moment a build of this tree stands for, in seconds since 1970, so that
# two builds of one tree make the same manual page and the same package:
# SOURCE_DATE_EPOCH where the builder sets it, else the time of the last
# commit of the tree's own repository, else (a source tarball) the date of
# the latest release in NEWS. Sets CLC_SOURCE_DATE_EPOCH and writes it to
# generated/source_date_epoch, which changes only when the moment does.
include(${CMAKE_CURRENT_LIST_DIR}/release_notes.cmake)

clc_check_news(${PROJECT_SOURCE_DIR}/NEWS ${PROJECT_VERSION} CLC_NEWS_DATE)

set(CLC_SOURCE_DATE_EPOCH "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(CLC_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
elseif(EXISTS ${PROJECT_SOURCE_DIR}/.git)
  # Only the tree's own repository: a tarball unpacked inside another
  # checkout must not take that one's history.
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE CLC_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
    # A new commit or checkout configures again, for the new moment.
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE clc_git_dir OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
    if(EXISTS "${clc_git_dir}/logs/HEAD")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${clc_git_dir}/logs/HEAD")
    endif()
  endif()
endif()
if(NOT CLC_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  clc_epoch_of_date(${CLC_NEWS_DATE} CLC_SOURCE_DATE_EPOCH)
endif()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/source_date_epoch
     CONTENT "${CLC_SOURCE_DATE_EPOCH}\n")
