# Run by CPack between installing into its staging folder and packaging it:
# every manual page there is compressed as Debian wants it (gzip -9n: best
# compression, no name or time stamp, so that the same page gives the same
# package).
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man[1-9]/*.[1-9]")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not compress ${page}")
  endif()
endforeach()
