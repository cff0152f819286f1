# Tests that the layers' include views hold: each case compiles a one-line
# source that includes a header, with the include view of one layer, and
# expects it to compile (the header lies in the layer or below it) or to be
# refused as a missing file (it lies above or beside it). The probes are
# left out of the normal build; each test builds its own.
#
# Each case: the layer, the header, and "allowed" or "refused".
set(CLC_LAYER_CASES
    "clc_catalogue|catalogue/catalogue.h|allowed"
    "clc_catalogue|console/console.h|refused"
    "clc_console|console/key_traps.h|allowed"
    "clc_console|catalogue/catalogue.h|refused"
    "clc_console|terminal/terminal_device.h|refused"
    "clc_console|lister/lister.h|refused"
    "clc_codec|console/text_screen.h|allowed"
    "clc_codec|codec/screen_renderer.h|allowed"
    "clc_codec|terminal/terminal_device.h|refused"
    "clc_codec|terminal/terminfo_capabilities.h|refused"
    "clc_codec|lister/lister.h|refused"
    "clc_console|codec/key_decoder.h|refused"
    "clc_terminal|console/console.h|allowed"
    "clc_terminal|codec/key_decoder.h|allowed"
    "clc_terminal|lister/lister.h|refused"
    "clc_program|console/key_traps.h|allowed"
    "clc_program|catalogue/catalogue.h|allowed"
    "clc_program|terminal/terminal_device.h|refused"
    "clc_program|codec/screen_renderer.h|refused"
    "clc_program|app/command_line.h|refused"
    "clc_app|terminal/terminal_device.h|allowed"
    "clc_app|lister/lister.h|allowed")

set(clc_probe_dir ${CMAKE_BINARY_DIR}/layer_probes)
foreach(case IN LISTS CLC_LAYER_CASES)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 layer)
  list(GET fields 1 header)
  list(GET fields 2 expected)
  string(MAKE_C_IDENTIFIER "${layer}_${header}" probe)
  set(probe clc_probe_${probe})
  set(source ${clc_probe_dir}/${probe}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
  add_library(${probe} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${probe} PRIVATE ${layer})
  set(test_name layering.${layer}.${expected}.${header})
  add_test(NAME ${test_name}
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${probe})
  # One build of the tree at a time; a refused include must fail as a
  # missing file, not for any other reason.
  set_tests_properties(${test_name} PROPERTIES LABELS layering RESOURCE_LOCK clc_build_tree)
  if(expected STREQUAL "refused")
    string(REPLACE "." "\\." header_pattern "${header}")
    set_tests_properties(${test_name} PROPERTIES
      PASS_REGULAR_EXPRESSION "${header_pattern}'?:? (No such file or directory|file not found)")
  endif()
endforeach()
