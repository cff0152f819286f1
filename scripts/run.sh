#!/usr/bin/env bash
# Builds clc (the release preset: no tests) with everything `cmake --install
# build/release` installs, the manual page too, and starts it in this
# terminal with the arguments given. The build talks on standard error, so
# that standard output is the program's alone (`run.sh --list | grep BBS`).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
{
    bash scripts/install_deps.sh run
    cmake --preset release >/dev/null
    cmake --build --preset release -j"$(nproc)"
} >&2
exec "$top/build/release/clc" "$@"
