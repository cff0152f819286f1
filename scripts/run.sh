#!/usr/bin/env bash
# Builds clc and starts it in this terminal.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install_deps.sh" run
cmake -S "$top" -B "$top/build/release" -DCMAKE_BUILD_TYPE=Release -DCLC_TESTS=OFF >/dev/null
cmake --build "$top/build/release" --target clc -j"$(nproc)"
exec "$top/build/release/clc" "$@"
