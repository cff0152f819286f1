#!/usr/bin/env bash
# Builds and runs every test: once in the development build (the benchmarks
# are built too), once under AddressSanitizer and UndefinedBehaviorSanitizer;
# then the unit tests of a build with clang and libc++.
# Every suite runs even when one before it failed; the last line sums them
# all up, and the script fails if anything failed.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top" || exit 1
if ! bash scripts/install_deps.sh test; then
    echo "all suites: 0 passed, 1 failed"
    exit 1
fi
jobs=${CLC_JOBS:-$(nproc)}
werror=OFF
[ "${CI:-}" = true ] && werror=ON

passed=0
failed=0
skipped=0

# The value of attribute $2 of the <testsuite> element of JUnit file $1
# (ctest writes one, its attributes on lines of their own).
junit_count() {
    sed -n '/<testsuite/,/>/p' "$1" | grep -o "\b$2=\"[0-9]*\"" | head -n 1 | tr -dc 0-9
}

# Configures and builds a preset, then runs its tests (those that ctest's
# options $3... choose) and adds them up.
ctest_suite() {
    local title=$1 preset=$2
    shift 2
    local results="$top/build/$preset/test-results.xml"
    echo "== $title"
    rm -f "$results"
    if ! cmake --preset "$preset" -DCLC_WERROR="$werror" >/dev/null ||
        ! cmake --build --preset "$preset" -j"$jobs"; then
        echo "$title: the build failed"
        failed=$((failed + 1))
        return
    fi
    ctest --preset "$preset" -j"$jobs" --output-junit "$results" "$@"
    local status=$?
    if [ ! -s "$results" ]; then
        echo "$title: ctest ran no tests"
        failed=$((failed + 1))
        return
    fi
    local total failures skips
    total=$(junit_count "$results" tests)
    total=${total:-0}
    failures=$(junit_count "$results" failures)
    failures=${failures:-0}
    skips=$(junit_count "$results" skipped)
    skips=${skips:-0}
    passed=$((passed + total - failures - skips))
    failed=$((failed + failures))
    skipped=$((skipped + skips))
    # A failure that no test reported (ctest itself failing) still counts.
    if [ "$status" -ne 0 ] && [ "$failures" -eq 0 ]; then
        failed=$((failed + 1))
    fi
}

# A check that is not a test suite of ctest's counts as one test.
check_suite() {
    local title=$1
    shift
    echo "== $title"
    if "$@"; then
        passed=$((passed + 1))
    else
        echo "$title: failed"
        failed=$((failed + 1))
    fi
}

ctest_suite "tests" dev
ctest_suite "tests under sanitizers" sanitizers
# The C++ library of macOS and the BSDs: the whole build, its unit tests.
ctest_suite "unit tests with clang and libc++" libcxx -L unit

# The fuzz targets, each for a bounded time (CLC_FUZZ_SECONDS, 30), CLC_JOBS
# at a time, where clang can build them with libFuzzer.
if bash scripts/fuzz.sh --available; then
    check_suite "fuzzers" bash scripts/fuzz.sh "${CLC_FUZZ_SECONDS:-30}"
else
    echo "== fuzzers: skipped, clang with libFuzzer is not installed"
    skipped=$((skipped + 1))
fi

summary="all suites: $passed passed, $failed failed"
[ "$skipped" -gt 0 ] && summary+=", $skipped skipped"
echo "$summary"
[ "$failed" -eq 0 ]
