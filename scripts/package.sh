#!/usr/bin/env bash
# Builds the release binary on the system's shared libraries, with the flags
# Debian builds its packages with (dpkg-buildflags), and makes a Debian
# package of it: build/package/clc_VERSION_ARCH.deb, to install with
# `apt install ./FILE`. The package's Maintainer is CLC_PACKAGE_CONTACT
# ("Name <address>") where it is set, else the build's own default: the
# builder as Debian's tools or git know them, else a local build's (see
# docs/packaging.md). CLC_JOBS bounds the build's jobs (default: one a core).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/install_deps.sh package
contact=()
[ -n "${CLC_PACKAGE_CONTACT:-}" ] && contact=(-DCLC_PACKAGE_CONTACT="$CLC_PACKAGE_CONTACT")
cmake --preset package "${contact[@]}"
cmake --build --preset package -j"${CLC_JOBS:-$(nproc)}"
cpack --preset package
ls "$top"/build/package/*.deb
