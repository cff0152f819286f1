// The tests' own terminfo database: the entries of tests/terminfo/, which
// the build compiles into a folder of its tree. Named by TERMINFO, it is
// read before any other, so that the terminal types the tests name are the
// same on every machine; a type it lacks is looked for in the host's
// database, so a type meant to be unknown takes a name no database has.
#pragma once

#include <stdlib.h>

#include <string>

#ifndef CLC_TEST_TERMINFO
#error "CLC_TEST_TERMINFO must name the folder of the tests' terminfo database"
#endif

namespace clc::testing {

inline constexpr const char* testTerminfo = CLC_TEST_TERMINFO;

// The entry of a program's environment that makes it read the database.
inline std::string testTerminfoVariable() {
    return std::string("TERMINFO=") + testTerminfo;
}

// Makes this process's own look-ups read the database, and so those of the
// programs it starts from now on.
inline void readTestTerminfo() {
    ::setenv("TERMINFO", testTerminfo, 1);
}

}  // namespace clc::testing
