#!/usr/bin/env bash
# scripts/test.sh adds every suite's passes, failures and skips into its last
# line, and fails when any suite failed: its tests, its build, or ctest
# itself. The script runs from a scratch copy of the tree's scripts folder
# with stand-ins: a cmake that builds nothing (or fails to, for the presets
# told), a ctest that writes the JUnit report ctest writes with the counts
# each case gives a preset, and an install_deps.sh and a fuzz.sh that pass
# or fail as told.
# Usage: test_script_sum_test.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
source=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/scripts" "$scratch/bin"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cp "$source/scripts/test.sh" "$scratch/scripts/"
echo 'exit 0' >"$scratch/scripts/install_deps.sh"
# fuzz.sh --available, and fuzz.sh SECONDS: as $FAKE_FUZZ says (pass, fail,
# or absent: clang cannot build them).
cat >"$scratch/scripts/fuzz.sh" <<'STUB'
if [ "$1" = --available ]; then
    [ "$FAKE_FUZZ" != absent ]
else
    [ "$FAKE_FUZZ" = pass ]
fi
STUB
# The preset named after --preset in the arguments.
preset_of='preset=; while [ $# -gt 0 ]; do [ "$1" = --preset ] && preset=$2; shift; done'
# cmake --build --preset P fails where $FAKE_SUITES/P says "build fails".
cat >"$scratch/bin/cmake" <<STUB
#!/usr/bin/env bash
building=false
[ "\$1" = --build ] && building=true
$preset_of
\$building && grep -qx 'build fails' "\$FAKE_SUITES/\$preset" 2>/dev/null && exit 2
exit 0
STUB
# ctest --preset P --output-junit FILE: the report of the counts in
# $FAKE_SUITES/P ("TESTS FAILURES SKIPPED STATUS", no tests where it is
# missing; "no report": none written), and exit STATUS.
cat >"$scratch/bin/ctest" <<STUB
#!/usr/bin/env bash
junit=
for ((i = 1; i < \$#; i++)); do
    [ "\${!i}" = --output-junit ] && { j=\$((i + 1)); junit=\${!j}; }
done
$preset_of
tests=0 failures=0 skipped=0 status=0
[ -f "\$FAKE_SUITES/\$preset" ] && read -r tests failures skipped status <"\$FAKE_SUITES/\$preset"
[ "\$tests" = no ] && exit 8
mkdir -p "\$(dirname "\$junit")"
cat >"\$junit" <<JUNIT
<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="Linux-c++"
	tests="\$tests"
	failures="\$failures"
	disabled="0"
	skipped="\$skipped"
	hostname="vm"
	time="3"
	timestamp="2027-01-02T08:50:34"
	>
	<testcase name="unit.Case" classname="unit.Case" time="0.01" status="run">
		<system-out></system-out>
	</testcase>
</testsuite>
JUNIT
exit "\$status"
STUB
chmod +x "$scratch/bin/"*

# One case: the fuzzers' outcome, the line test.sh must end with, its exit
# status (0 or 1), then PRESET=SUITE for each preset that has tests.
check() {
    local fuzz=$1 expected=$2 expected_status=$3
    shift 3
    rm -rf "$scratch/suites" "$scratch/build"
    mkdir -p "$scratch/suites"
    local suite
    for suite in "$@"; do
        echo "${suite#*=}" >"$scratch/suites/${suite%%=*}"
    done
    local status=0
    PATH="$scratch/bin:$PATH" FAKE_SUITES="$scratch/suites" FAKE_FUZZ="$fuzz" CI= \
        bash "$scratch/scripts/test.sh" >"$scratch/out" 2>&1 || status=$?
    local last
    last=$(tail -n 1 "$scratch/out")
    [ "$last" = "$expected" ] || fail "with $* and fuzzers $fuzz: '$last', not '$expected'"
    [ "$status" -eq "$expected_status" ] ||
        fail "with $* and fuzzers $fuzz: exit status $status, not $expected_status"
}

# Everything passes; the skips are counted apart.
check pass "all suites: 149 passed, 0 failed, 2 skipped" 0 "dev=100 0 2 0" "sanitizers=50 0 0 0"
# Failures in every suite are all counted, none lost to a later suite.
check fail "all suites: 145 passed, 6 failed" 1 "dev=100 3 0 8" "sanitizers=50 2 0 8"
check pass "all suites: 150 passed, 1 failed" 1 "dev=100 1 0 8" "sanitizers=50 0 0 0"
check pass "all suites: 150 passed, 1 failed" 1 "dev=100 0 0 0" "sanitizers=50 1 0 8"
# A build that fails counts as one failure, and the suites after it still
# run; fuzzers that cannot be built are a skip.
check absent "all suites: 49 passed, 2 failed, 1 skipped" 1 "dev=build fails" "sanitizers=50 1 0 8"
# ctest failing with no test failed, or writing no report, is a failure.
check pass "all suites: 101 passed, 2 failed" 1 "dev=100 0 0 8" "sanitizers=no report"
echo "PASS"
