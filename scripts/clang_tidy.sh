#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the project's sources
# that the build in folder $1 compiled (the program, and its benchmarks,
# fuzz targets and tests where that build has them), several files at a
# time. Any finding fails the script.
# Usage: clang_tidy.sh BUILD_FOLDER
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: clang_tidy.sh BUILD_FOLDER}
jobs=${CLC_JOBS:-$(nproc)}
database="$build/compile_commands.json"
if [ ! -f "$database" ]; then
    echo "clang-tidy: no $database (configure the build first)" >&2
    exit 1
fi

# Every source of the project that the build compiles, whatever its folder,
# so that no layer can be left out: the files of the database that lie in
# the source tree and outside the build tree, which also holds the layer
# probes (they must not compile) and what the build generates.
build=$(cd "$build" && pwd)
files=()
while IFS= read -r file; do
    case $file in
    "$build"/*) ;;
    "$top"/*.cpp) files+=("$file") ;;
    esac
done < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$database" | sort -u)
if [ ${#files[@]} -eq 0 ]; then
    echo "clang-tidy: none of the project's sources is in $database" >&2
    exit 1
fi

# Quiet unless a file has findings; then its whole report.
tidy_one() {
    local report
    if ! report=$(clang-tidy -p "$build" --quiet "$1" 2>&1); then
        printf '%s\n' "$report"
        return 1
    fi
}
export -f tidy_one
export build
if printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 1 bash -c 'tidy_one "$0"'; then
    echo "clang-tidy: ${#files[@]} files clean"
else
    echo "clang-tidy: findings above" >&2
    exit 1
fi
