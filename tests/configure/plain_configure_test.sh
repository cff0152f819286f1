#!/usr/bin/env bash
# A plain configuration of the sources, as a user without the test packages
# makes it: GoogleTest is hidden from CMake, and the configuration must still
# succeed, say that the tests are left out, and make the program's target
# and no test's.
# Usage: plain_configure_test.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
source=$1
scratch=$2
rm -rf "$scratch"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

log="$scratch.log"
cmake -S "$source" -B "$scratch" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$log" 2>&1 || {
    cat "$log" >&2
    fail "configuring without GoogleTest failed"
}
grep -q "Tests left out" "$log" || fail "configuring without GoogleTest did not say the tests are left out"
targets=$(cmake --build "$scratch" --target help)
grep -qx '\.\.\. clc' <<<"$targets" || fail "no target clc"
if grep -E '^\.\.\. clc_(unit|e2e|screens)_tests$' <<<"$targets"; then
    fail "test targets without GoogleTest"
fi
echo "PASS"
