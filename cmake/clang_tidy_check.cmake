# clang-tidy as a test of the build it runs in, where clang-tidy is
# installed: every change that is built and tested is also checked, with the
# compile commands of this very build. Not under the sanitizers, whose build
# compiles the same sources again.
find_program(CLC_CLANG_TIDY clang-tidy)
if(CLC_CLANG_TIDY AND NOT CLC_SANITIZE)
  # As many files at once as the scripts' CLC_JOBS of the configuring
  # environment says (scripts/test.sh configures every run), else one a
  # processor; ctest counts them as the test's processors.
  if("$ENV{CLC_JOBS}" MATCHES "^[1-9][0-9]*$")
    set(CLC_TIDY_JOBS $ENV{CLC_JOBS})
  else()
    cmake_host_system_information(RESULT CLC_TIDY_JOBS QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
  add_test(NAME lint.ClangTidy
           COMMAND ${CMAKE_COMMAND} -E env CLC_JOBS=${CLC_TIDY_JOBS}
                   bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/clang_tidy.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(lint.ClangTidy PROPERTIES LABELS lint PROCESSORS ${CLC_TIDY_JOBS}
                                                 TIMEOUT 900)
endif()
