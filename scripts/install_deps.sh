#!/usr/bin/env bash
# Installs the Debian packages a task needs, when they are missing and we are
# root; otherwise says what is missing. Usage: install_deps.sh run|package|test|bench
set -euo pipefail

# libncurses-dev brings libtinfo and its pkg-config file (terminfo); scdoc
# renders the manual page.
want=(g++ cmake make pkg-config libncurses-dev scdoc)
# What `cpack -G DEB` needs to find the package's Depends.
packaging=(dpkg-dev file)
# libc++ and GoogleTest's sources: the tests' build with clang and libc++.
libcxx=(libc++-dev libc++abi-dev googletest)
# ncurses-term, kitty-terminfo and foot-terminfo: more terminfo entries than
# a fresh machine has, which the tests must not lean on (they read their own,
# tests/terminfo/): with these installed they still pass; groff-base: the
# manual page's rendering test.
# clang and libclang-rt-dev: the fuzzers (libFuzzer); tmux: the second
# terminal of the end-to-end tests; xvfb, xterm, rxvt-unicode, xdotool and
# x11-utils: the real terminals on an X server of their own, with
# fonts-dejavu-core for the box glyphs, and mlterm and alacritty beside them
# (alacritty drawn by Mesa's software renderer, libgl1-mesa-dri, and read
# back as a picture by imagemagick's import); clang-tidy: the test script's
# static checks; lintian: the package test's check of the .deb.
testing=(libgtest-dev libgmock-dev libvterm-dev libbenchmark-dev ncurses-term kitty-terminfo
    foot-terminfo groff-base
    clang libclang-rt-dev tmux xvfb xterm rxvt-unicode xdotool x11-utils fonts-dejavu-core
    mlterm alacritty libgl1-mesa-dri imagemagick clang-tidy lintian)
case "${1:-run}" in
run) ;;
package) want+=("${packaging[@]}") ;;
test) want+=("${packaging[@]}" "${testing[@]}" "${libcxx[@]}") ;;
bench) want+=(libvterm-dev libbenchmark-dev less) ;;
*)
    echo "usage: install_deps.sh run|package|test|bench" >&2
    exit 2
    ;;
esac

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
