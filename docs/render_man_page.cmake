# Renders the manual page with groff's man macros and every warning on;
# fails on any diagnostic or on an empty rendering.
execute_process(
  COMMAND ${GROFF} -man -Tutf8 -ww -b -z ${PAGE}
  RESULT_VARIABLE status
  ERROR_VARIABLE diagnostics)
if(NOT status EQUAL 0 OR NOT diagnostics STREQUAL "")
  message(FATAL_ERROR "groff found problems in ${PAGE} (status ${status}):\n${diagnostics}")
endif()
execute_process(
  COMMAND ${GROFF} -man -Tutf8 ${PAGE}
  OUTPUT_VARIABLE rendered)
string(FIND "${rendered}" "Illegal function call" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the rendered page lacks its text:\n${rendered}")
endif()
