# Run by CPack between installing into its staging folder and packaging it:
# every program there loses its symbols and the sections that only name the
# tools that built it (.comment, .note), as Debian's dh_strip strips them.
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_CLC_STRIP} --remove-section=.comment --remove-section=.note "${program}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not strip ${program}")
  endif()
endforeach()
