#!/usr/bin/env bash
# What a user gets from a build tree: the tree `cmake --install` makes, or
# the Debian package `cpack -G DEB` makes, unpacked as dpkg would. Both hold
# exactly the expected files, and the binary they hold runs.
# Usage: package_test.sh install|deb BUILD_DIR VERSION
set -euo pipefail
mode=$1
build=$2
version=$3
scratch="$build/package-test/$mode"
rm -rf "$scratch"
mkdir -p "$scratch"

# Every file installed, relative to the prefix. The package holds the
# manual page compressed, as Debian does.
expected_files() {
    local page=share/man/man1/clc.1
    [ "$mode" = deb ] && page+=.gz
    printf '%s\n' bin/clc share/doc/clc/copyright "$page"
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The files under $1, relative to it, sorted.
files_under() {
    (cd "$1" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort
}

same_files() {
    local root=$1
    local want got
    want=$(expected_files | LC_ALL=C sort)
    got=$(files_under "$root")
    if [ "$want" != "$got" ]; then
        diff <(echo "$want") <(echo "$got") >&2 || true
        fail "the files under $root differ from the expected ones (< expected, > found)"
    fi
}

# The manual page, rendered: a man page's title line for clc in section 1.
man_page_installed() {
    local page="$1/share/man/man1/clc.1"
    if [ "$mode" = deb ]; then
        gzip -t "$page.gz" || fail "share/man/man1/clc.1.gz is not compressed"
        zcat "$page.gz" | grep -q '^\.TH "clc" "1"' ||
            fail "share/man/man1/clc.1.gz is not the rendered manual page"
    else
        grep -q '^\.TH "clc" "1"' "$page" ||
            fail "share/man/man1/clc.1 is not the rendered manual page"
    fi
}

# The binary under $1 runs from there: its version, and the catalogue as
# plain text, one line per entry.
binary_runs() {
    local clc="$1/bin/clc"
    [ -x "$clc" ] || fail "$clc is not executable"
    local shown
    shown=$("$clc" --version </dev/null) || fail "clc --version failed"
    [ "$(head -n 1 <<<"$shown")" = "clc $version" ] ||
        fail "clc --version said '$(head -n 1 <<<"$shown")', not 'clc $version'"
    local listing
    listing=$("$clc" --list </dev/null) || fail "clc --list failed"
    [ "$(wc -l <<<"$listing")" -eq 237 ] ||
        fail "clc --list wrote $(wc -l <<<"$listing") lines, not one per entry (237)"
    [ "$(head -n 1 <<<"$listing")" = "AAB    - Amazing Astrofest Bunch" ] ||
        fail "clc --list began with '$(head -n 1 <<<"$listing")'"
}

licence_installed() {
    cmp -s "$1/share/doc/clc/copyright" "$(dirname "$0")/../../LICENSE" ||
        fail "share/doc/clc/copyright is not the licence"
}

case $mode in
install)
    cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
    same_files "$scratch/prefix"
    licence_installed "$scratch/prefix"
    man_page_installed "$scratch/prefix"
    binary_runs "$scratch/prefix"
    ;;
deb)
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null
    debs=("$scratch"/out/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb"
    deb=${debs[0]}
    [ "$(dpkg-deb -f "$deb" Package)" = clc ] || fail "the package is not named clc"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
    depends=$(dpkg-deb -f "$deb" Depends)
    # dpkg-shlibdeps names, with its version, the package of every shared
    # library the binary needs: the C runtime, terminfo's library and the
    # C++ runtime as the build links them (none for one static executable).
    needed=$(readelf -d "$build/clc" | grep NEEDED || true)
    libraries=()
    [[ $needed == *libc.so* ]] && libraries+=(libc6)
    [[ $needed == *libtinfo.so* ]] && libraries+=(libtinfo6)
    [[ $needed == *libstdc++.so* ]] && libraries+=(libstdc++6)
    for library in "${libraries[@]}"; do
        [[ ", $depends" == *", $library (>= "* ]] ||
            fail "Depends ($depends) does not name $library with a version"
    done
    dpkg -x "$deb" "$scratch/root"
    same_files "$scratch/root/usr"
    [ -z "$(files_under "$scratch/root" | grep -v '^usr/')" ] || fail "files outside /usr"
    licence_installed "$scratch/root/usr"
    man_page_installed "$scratch/root/usr"
    binary_runs "$scratch/root/usr"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
echo "PASS: $mode"
