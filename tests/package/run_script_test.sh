#!/usr/bin/env bash
# scripts/run.sh leaves standard output to the program: whatever installing
# the packages and building print goes to standard error, so that
# `run.sh --list > file` and `run.sh --list | grep` get the listing alone.
# The script runs from a scratch copy of the tree's scripts folder, with a
# cmake and an install_deps.sh that print as the real ones do and build a
# stand-in program, so that nothing is really built.
# Usage: run_script_test.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
. "$(dirname "$0")/script_scratch.sh" "$1" "$2" run.sh

cat >"$scratch/scripts/install_deps.sh" <<'STUB'
echo "Reading package lists..."
STUB
cat >"$scratch/bin/cmake" <<'STUB'
#!/usr/bin/env bash
echo "-- Build files have been written to: build/release"
if [ "$1" = --build ]; then
    echo "[100%] Built target clc"
    mkdir -p build/release
    printf '#!/bin/sh\necho "program: $*"\n' >build/release/clc
    chmod +x build/release/clc
fi
STUB
chmod +x "$scratch/bin/cmake"

PATH="$scratch/bin:$PATH" bash "$scratch/scripts/run.sh" --list >"$scratch/out" 2>"$scratch/err" ||
    fail "run.sh failed: $(cat "$scratch/err")"
[ "$(cat "$scratch/out")" = "program: --list" ] ||
    fail "standard output held more than the program's: $(cat "$scratch/out")"
grep -q "Built target clc" "$scratch/err" || fail "the build's progress did not reach standard error"
grep -q "Reading package lists" "$scratch/err" || fail "installing the packages did not talk on standard error"
echo "PASS"
