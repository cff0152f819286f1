# Run by CPack between installing into its staging folder and packaging it,
# after the other steps: every folder and program there gets the mode 755,
# every other file 644, the modes Debian gives them, so that the package
# does not follow the umask of the one who builds it (a file the steps
# before wrote anew, such as the changelog, has the umask's mode).
execute_process(COMMAND chmod -R u=rwX,go=rX "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not set the modes of the files in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
