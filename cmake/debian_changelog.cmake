# Run by CPack between installing into its staging folder and packaging it:
# where the staging tree holds NEWS, it becomes the changelog a native Debian
# package carries (usr/share/doc/clc/changelog.gz), one entry per release
# signed by the package's Maintainer, compressed without name or time stamp.
include(${CMAKE_CURRENT_LIST_DIR}/release_notes.cmake)

file(GLOB news_files "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/${CPACK_PACKAGE_NAME}/NEWS")
foreach(news IN LISTS news_files)
  file(READ "${news}" text)
  # One list element per line, a line's own semicolons kept.
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")

  # Each release: its heading as Debian's, its notes without the blank
  # lines around them, the signature (a heading after the last line ends the
  # last entry). Its date is told by string(TIMESTAMP), which tells the time
  # of SOURCE_DATE_EPOCH; the package's own is put back after.
  set(package_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(changelog "")
  set(version "")
  foreach(line IN LISTS lines ITEMS "clc 0 (1970-01-01)")
    if(line MATCHES "${CLC_RELEASE_HEADING}")
      set(heading_version ${CMAKE_MATCH_1})
      set(heading_date "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
      if(version)
        string(REGEX REPLACE "^\n+" "" notes "${notes}")
        string(REGEX REPLACE "\n+$" "" notes "${notes}")
        string(APPEND changelog "${CPACK_PACKAGE_NAME} (${version}) unstable; urgency=medium\n\n"
               "${notes}\n\n -- ${CPACK_PACKAGE_CONTACT}  ${date}\n\n")
      endif()
      set(version ${heading_version})
      clc_epoch_of_date(${heading_date} epoch)
      set(ENV{SOURCE_DATE_EPOCH} ${epoch})
      string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
      set(notes "")
    else()
      string(APPEND notes "${line}\n")
    endif()
  endforeach()
  set(ENV{SOURCE_DATE_EPOCH} "${package_epoch}")
  string(REGEX REPLACE "\n$" "" changelog "${changelog}")

  get_filename_component(doc_dir "${news}" DIRECTORY)
  file(WRITE "${doc_dir}/changelog" "${changelog}")
  file(REMOVE "${news}")
  execute_process(COMMAND gzip -9nf "${doc_dir}/changelog" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not compress ${doc_dir}/changelog")
  endif()
endforeach()
