# clang-tidy as a test of the build it runs in, where clang-tidy is
# installed: every change that is built and tested is also checked, with the
# compile commands of this very build. Not under the sanitizers, whose build
# compiles the same sources again.
find_program(CLC_CLANG_TIDY clang-tidy)
if(CLC_CLANG_TIDY AND NOT CLC_SANITIZE)
  set(CLC_TIDY_JOBS 8)
  add_test(NAME lint.ClangTidy
           COMMAND ${CMAKE_COMMAND} -E env CLC_JOBS=${CLC_TIDY_JOBS}
                   bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/clang_tidy.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(lint.ClangTidy PROPERTIES LABELS lint PROCESSORS ${CLC_TIDY_JOBS}
                                                 TIMEOUT 600)
endif()
