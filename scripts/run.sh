#!/usr/bin/env bash
# Builds clc (the release preset: no tests) and starts it in this terminal.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/install_deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release --target clc -j"$(nproc)"
exec "$top/build/release/clc" "$@"
