#!/usr/bin/env bash
# Installs the Debian packages a task needs, when they are missing and we are
# root; otherwise says what is missing. Usage: install_deps.sh run|test
set -euo pipefail

want=(g++ cmake make)
if [ "${1:-run}" = test ]; then
    want+=(pkg-config libgtest-dev libgmock-dev libvterm-dev libbenchmark-dev)
fi

missing=()
for pkg in "${want[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "missing Debian packages: ${missing[*]} (install them as root)" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
