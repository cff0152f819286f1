// Every terminfo look-up of the unit tests, and of the programs they start,
// reads the tests' own database first, set before the first test runs.
#include "tests/support/test_terminfo.h"

namespace {

[[maybe_unused]] const bool readsTestTerminfo = (clc::testing::readTestTerminfo(), true);

}  // namespace
