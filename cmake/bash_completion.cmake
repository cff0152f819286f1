# The bash completion of clc, written at build time by a tool that links the
# catalogue and the command line (app/bash_completion.h), and installed
# where bash-completion looks for a command's completion: the folder its
# pkg-config file names, taken relative to its prefix so that it lands under
# this install's prefix too (share/bash-completion/completions under /usr,
# /usr/local or ~/.local, which bash-completion reads as XDG data folders).
add_executable(clc_bash_completion_writer app/bash_completion_main.cpp)
target_link_libraries(clc_bash_completion_writer PRIVATE clc_app clc_warnings)

set(CLC_BASH_COMPLETION ${CMAKE_BINARY_DIR}/completion/clc)
add_custom_command(
  OUTPUT ${CLC_BASH_COMPLETION}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/completion
  COMMAND clc_bash_completion_writer ${CLC_BASH_COMPLETION}
  DEPENDS clc_bash_completion_writer
  COMMENT "Writing the bash completion of clc"
  VERBATIM)
add_custom_target(clc_bash_completion ALL DEPENDS ${CLC_BASH_COMPLETION})

set(clc_completions_dir "${CMAKE_INSTALL_DATADIR}/bash-completion/completions")
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_get_variable(clc_pc_completions bash-completion completionsdir)
  pkg_get_variable(clc_pc_prefix bash-completion prefix)
  if(clc_pc_completions AND clc_pc_prefix)
    string(LENGTH "${clc_pc_prefix}/" clc_pc_prefix_length)
    string(SUBSTRING "${clc_pc_completions}" 0 ${clc_pc_prefix_length} clc_pc_head)
    if(clc_pc_head STREQUAL "${clc_pc_prefix}/")
      string(SUBSTRING "${clc_pc_completions}" ${clc_pc_prefix_length} -1 clc_completions_dir)
    endif()
  endif()
endif()
set(CLC_BASH_COMPLETION_DIR "${clc_completions_dir}" CACHE STRING
    "Where the bash completion is installed, relative to the prefix unless absolute (default: bash-completion's completionsdir)")
install(FILES ${CLC_BASH_COMPLETION} DESTINATION ${CLC_BASH_COMPLETION_DIR})
