#!/usr/bin/env bash
# Builds and runs every test: once in a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer. The benchmarks are built too.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install_deps.sh" test
jobs=$(nproc)
werror=OFF
[ "${CI:-}" = true ] && werror=ON

run_suite() {
    local dir=$1
    shift
    cmake -S "$top" -B "$dir" -DCLC_WERROR="$werror" "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    (cd "$dir" && ctest -j"$jobs" --output-on-failure --timeout 300)
}

echo "== tests"
run_suite "$top/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLC_BENCH=ON
echo "== tests under sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    run_suite "$top/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DCLC_SANITIZE=ON
