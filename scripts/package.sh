#!/usr/bin/env bash
# Builds the release binary on the system's C++ runtime, as Debian wants a
# package to use the shared libstdc++ that its own updates reach, and makes
# a Debian package of it: build/package/clc_VERSION_ARCH.deb, to install
# with `apt install ./FILE`.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/install_deps.sh package
cmake --workflow --preset package
ls "$top"/build/package/*.deb
