#!/usr/bin/env bash
# Builds the release binary and makes a Debian package of it:
# build/release/clc_VERSION_ARCH.deb, to install with `apt install ./FILE`.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/install_deps.sh package
cmake --workflow --preset release
ls "$top"/build/release/*.deb
