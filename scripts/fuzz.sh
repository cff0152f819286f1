#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs them, CLC_JOBS
# at a time (default: one a processor), each for a bounded time; fails if
# any of them finds an input that breaks a rule (the input is kept in
# build/fuzz/findings/). Inputs that reach new code are kept in
# build/fuzz/corpus/, so a later run goes on from there.
# Each target runs in build/fuzz/runs/TARGET/, where libFuzzer's own files
# (the fuzz-N.log of -jobs) stay.
#
#   fuzz.sh [SECONDS [TARGET...]] [-- OPTION...]
#                             run each target SECONDS (30) long, with
#                             libFuzzer's OPTIONs (-jobs=8 -workers=8, say)
#   fuzz.sh --available       true where clang can build a fuzzer
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/fuzz"
cxx=${CLC_FUZZ_CXX:-clang++}
jobs=${CLC_JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "fuzz.sh: CLC_JOBS is a number of processes, not '$jobs'" >&2
    exit 2
fi
targets=(key_decoder line_editor screen_renderer program)

available() {
    local probe
    probe=$(mktemp -d) || return 1
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
        >"$probe/probe.cpp"
    "$cxx" -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null
    local status=$?
    rm -rf "$probe"
    return $status
}

if [ "${1:-}" = --available ]; then
    command -v "$cxx" >/dev/null && available
    exit
fi

seconds=30
if [ $# -gt 0 ] && [ "$1" != -- ]; then
    seconds=$1
    shift
fi
chosen=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    chosen+=("$1")
    shift
done
[ ${#chosen[@]} -gt 0 ] && targets=("${chosen[@]}")
[ "${1:-}" = -- ] && shift
options=("$@")

if ! command -v "$cxx" >/dev/null || ! available; then
    echo "fuzz.sh: $cxx cannot build libFuzzer targets (Debian: clang libclang-rt-dev)" >&2
    exit 1
fi
cmake -S "$top" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCLC_FUZZ=ON -DBUILD_TESTING=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build "$build" -j"$jobs" --target "${targets[@]/%/_fuzz}" || exit 1

mkdir -p "$build/findings"

# Starts one target in the background.
start() {
    local target=$1
    mkdir -p "$build/corpus/$target" "$build/runs/$target"
    # A hang of ten seconds on one input is a finding too; -timeout says so.
    (cd "$build/runs/$target" &&
        exec "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
            -artifact_prefix="$build/findings/$target-" "${options[@]}" \
            "$build/corpus/$target" "$top/fuzz/corpus/$target") >"$build/$target.log" 2>&1 &
}

# Waits for target $1, started as process $2, and says how it went.
report() {
    local target=$1
    # The target's output, and that of each job it ran with -jobs.
    local logs=("$build/$target.log" "$build/runs/$target"/fuzz-*.log)
    if wait "$2"; then
        echo "$target: $(grep -ho 'Done [0-9]* runs in [0-9]* second(s)' "${logs[@]}" 2>/dev/null |
            paste -sd ';' -)"
    else
        failed=1
        echo "$target: FOUND A FAULT"
        grep -hE 'rule broken|ERROR|SUMMARY|Test unit written' "${logs[@]}" 2>/dev/null
    fi
}

# CLC_JOBS targets at a time (each one process, unless libFuzzer's -jobs
# says otherwise), each for its whole time: on two processors the four run
# two by two rather than all four sharing them.
failed=0
for ((first = 0; first < ${#targets[@]}; first += jobs)); do
    batch=("${targets[@]:first:jobs}")
    pids=()
    for target in "${batch[@]}"; do
        start "$target"
        pids+=($!)
    done
    for i in "${!batch[@]}"; do
        report "${batch[$i]}" "${pids[$i]}"
    done
done
exit $failed
