#!/usr/bin/env bash
# What a user and a packager get from a build tree:
#   install  the tree `cmake --install` makes;
#   source   the source tarball `cpack --config CPackSourceConfig.cmake`
#            makes: its files under clc-VERSION/, every tracked file among
#            them; unpacked, it configures and builds offline as a
#            distribution builds it (shared libraries, dpkg-buildflags),
#            with its tests, and passes the unit tests;
#   deb      the Debian package `cpack -G DEB` makes of that build: on a
#            machine that knows no one to sign it, a local build's; signed
#            by the test's own contact, twice, under the umasks 022 and 002
#            with the tree built again between: the same bytes both times.
#            lintian --pedantic finds nothing in either; unpacked as dpkg
#            would, it holds exactly the expected files, its changelog is
#            NEWS's, signed on each release's day, and its binary runs.
# Usage: package_test.sh install|source|deb BUILD_DIR VERSION
# The deb mode needs the source mode's build (a ctest fixture).
set -euo pipefail
mode=$1
build=$2
version=$3
# Who signs the package the test makes, whoever runs it.
contact="Package Test <package-test@clc.invalid>"
# Who signs it where no one is known: the build's own choice, as
# docs/packaging.md gives it.
local_build_contact="clc local build <local-build@clc.invalid>"
top=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${CLC_JOBS:-$(nproc)}
# The source tarball's build, which the deb mode packages.
unpacked="$build/package-test/source/clc-$version"
scratch="$build/package-test/$mode"
if [ "$mode" != source ]; then
    rm -rf "$scratch"
    mkdir -p "$scratch"
fi

# Every file installed, relative to the prefix.
# The package holds the manual page compressed and NEWS as the changelog of
# a native Debian package, as Debian does. The bash completion stands where
# bash-completion looks for clc's, under the prefix.
expected_files() {
    if [ "$mode" = deb ]; then
        printf '%s\n' bin/clc share/doc/clc/copyright share/doc/clc/changelog.gz \
            share/man/man1/clc.1.gz share/bash-completion/completions/clc
    else
        printf '%s\n' bin/clc share/doc/clc/copyright share/doc/clc/NEWS share/man/man1/clc.1 \
            share/bash-completion/completions/clc
    fi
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

# The completion installed is the one the build wrote, and bash takes it.
completion_installed() {
    local completion="$1/share/bash-completion/completions/clc"
    cmp -s "$completion" "$2/completion/clc" || fail "$completion is not the build's bash completion"
    [ "$(bash --norc --noprofile -c 'source "$1" && complete -p clc' bash "$completion")" = \
        "complete -F _clc clc" ] || fail "$completion does not complete clc in bash"
}

licence_installed() {
    cmp -s "$1/share/doc/clc/copyright" "$top/LICENSE" ||
        fail "share/doc/clc/copyright is not the licence"
}

# The unpacked package's changelog: Debian's format, an entry for each
# release of NEWS, the latest first, signed by the contact at midnight UTC
# of the day NEWS gives (told by date(1)).
changelog_installed() {
    local changelog="$1/share/doc/clc/changelog.gz"
    gzip -t "$changelog" || fail "share/doc/clc/changelog.gz is not compressed"
    [ "$(zcat "$changelog" | head -n 1)" = "clc ($version) unstable; urgency=medium" ] ||
        fail "the changelog begins with '$(zcat "$changelog" | head -n 1)'"
    local want="" release day
    while read -r release day; do
        day=$(LC_ALL=C date -u -d "$day" '+%a, %d %b %Y %H:%M:%S +0000')
        want+="clc ($release) unstable; urgency=medium"$'\n'" -- $contact  $day"$'\n'
    done < <(sed -n 's/^clc \([^ ]*\) (\([0-9-]*\))$/\1 \2/p' "$top/NEWS")
    local got
    got=$(zcat "$changelog" | grep -E '^(clc \(| -- )')
    if [ "$got" != "${want%$'\n'}" ]; then
        diff <(echo "${want%$'\n'}") <(echo "$got") >&2 || true
        fail "the changelog's entries are not NEWS's releases, signed on their days (< expected, > found)"
    fi
}

# lintian, at its most pedantic, has nothing to say of the package $1.
linted() {
    if command -v lintian >/dev/null; then
        lintian --pedantic --fail-on error,warning,info,pedantic "$1" >&2 ||
            fail "lintian found fault with $(basename "$1") ($2)"
    else
        echo "lintian is not installed: the package is not linted" >&2
    fi
}

# Makes the .deb of the source build into $1 and prints its path.
make_deb() {
    cpack -G DEB --config "$unpacked/build/CPackConfig.cmake" -B "$1" >"$1.log" 2>&1 || {
        cat "$1.log" >&2
        fail "cpack -G DEB failed"
    }
    local debs=("$1"/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb"
    echo "${debs[0]}"
}

# Builds the source tree's program, manual page and bash completion, all its
# package holds (cpack builds nothing there: CMAKE_SKIP_INSTALL_ALL_DEPENDENCY).
build_program() {
    cmake --build "$unpacked/build" -j"$jobs" --target clc clc_man_page clc_bash_completion \
        >>"$scratch.log" 2>&1 || {
        cat "$scratch.log" >&2
        fail "the source tarball's program did not build"
    }
}

case $mode in
install)
    cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
    same_files "$scratch/prefix"
    licence_installed "$scratch/prefix"
    cmp -s "$scratch/prefix/share/doc/clc/NEWS" "$top/NEWS" || fail "share/doc/clc/NEWS is not NEWS"
    man_page_installed "$scratch/prefix"
    completion_installed "$scratch/prefix" "$build"
    binary_runs "$scratch/prefix"
    ;;
source)
    rm -rf "$scratch"
    mkdir -p "$scratch"
    cpack --config "$build/CPackSourceConfig.cmake" -B "$scratch/out" >"$scratch.log" 2>&1 || {
        cat "$scratch.log" >&2
        fail "cpack made no source tarball"
    }
    tarball="$scratch/out/clc-$version.tar.gz"
    [ -f "$tarball" ] || fail "no $(basename "$tarball") among: $(ls "$scratch/out")"
    listing=$(tar -tzf "$tarball" | sed 's|/$||' | LC_ALL=C sort)
    outside=$(grep -v "^clc-$version\(/\|$\)" <<<"$listing" || true)
    [ -z "$outside" ] || fail "files outside clc-$version/: $(head -n 3 <<<"$outside")"
    for file in CMakeLists.txt NEWS LICENSE README.md docs/clc.1.scd; do
        grep -qx "clc-$version/$file" <<<"$listing" || fail "the tarball lacks $file"
    done
    if grep -E "^clc-$version/(build[^/]*|\.git)(/|$)" <<<"$listing"; then
        fail "the tarball holds builds or history"
    fi
    # Every file the repository tracks, where this is a checkout.
    if [ -e "$top/.git" ] && command -v git >/dev/null; then
        missing=$(git -C "$top" ls-files | sed "s|^|clc-$version/|" | LC_ALL=C sort |
            LC_ALL=C comm -23 - <(echo "$listing"))
        [ -z "$missing" ] || fail "the tarball lacks tracked files: $(head -n 3 <<<"$missing")"
    fi
    tar -xzf "$tarball" -C "$scratch"
    # Offline: without a network where this system can take it away.
    offline=()
    unshare -n true 2>/dev/null && offline=(unshare -n)
    "${offline[@]}" cmake -S "$unpacked" -B "$unpacked/build" -DCMAKE_BUILD_TYPE=Release \
        -DCLC_STATIC=OFF -DCLC_STATIC_RUNTIME=OFF -DCLC_DPKG_BUILDFLAGS=ON \
        -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
        >"$scratch.log" 2>&1 || {
        cat "$scratch.log" >&2
        fail "the source tarball did not configure"
    }
    "${offline[@]}" cmake --build "$unpacked/build" -j"$jobs" >>"$scratch.log" 2>&1 || {
        cat "$scratch.log" >&2
        fail "the source tarball did not build with its tests"
    }
    (cd "$unpacked/build" && "${offline[@]}" ctest -L 'unit|man' -j"$jobs" --output-on-failure \
        >>"$scratch.log" 2>&1) || {
        tail -n 40 "$scratch.log" >&2
        fail "the source tarball's unit tests failed"
    }
    ;;
deb)
    [ -f "$unpacked/build/CPackConfig.cmake" ] || fail "no build of the source tarball (package.SourceTarball)"
    # Where neither Debian's variables nor git name the builder (the source
    # tarball has no history): a local build's package, which lintian takes.
    env -u DEBEMAIL -u DEBFULLNAME cmake -U CLC_PACKAGE_CONTACT "$unpacked/build" >>"$scratch.log" 2>&1 ||
        fail "the source tarball's build did not configure again"
    local_deb=$(umask 002 && make_deb "$scratch/local")
    [ "$(dpkg-deb -f "$local_deb" Maintainer)" = "$local_build_contact" ] ||
        fail "a local build's Maintainer is '$(dpkg-deb -f "$local_deb" Maintainer)', not $local_build_contact"
    linted "$local_deb" "a local build"

    cmake -DCLC_PACKAGE_CONTACT="$contact" "$unpacked/build" >>"$scratch.log" 2>&1 ||
        fail "the source tarball's build did not take the contact"
    first=$(umask 022 && make_deb "$scratch/first")
    # Built again from nothing, later, by one whose files are group-writable:
    # the same package, byte for byte.
    deb=$(
        umask 002 &&
            cmake --build "$unpacked/build" --target clean >/dev/null &&
            build_program &&
            make_deb "$scratch/second"
    )
    cmp "$first" "$deb" >&2 || fail "two builds of one tree, under umasks 022 and 002, made different packages"
    linted "$deb" "built under umask 002"
    [ "$(dpkg-deb -f "$deb" Package)" = clc ] || fail "the package is not named clc"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
    [ "$(dpkg-deb -f "$deb" Maintainer)" = "$contact" ] || fail "the package's Maintainer is not $contact"
    depends=$(dpkg-deb -f "$deb" Depends)
    # dpkg-shlibdeps names, with its version, the package of every shared
    # library the binary needs: the C runtime, terminfo's library and the
    # C++ runtime.
    needed=$(readelf -d "$unpacked/build/clc" | grep NEEDED || true)
    libraries=()
    [[ $needed == *libc.so* ]] && libraries+=(libc6)
    [[ $needed == *libtinfo.so* ]] && libraries+=(libtinfo6)
    [[ $needed == *libstdc++.so* ]] && libraries+=(libstdc++6)
    [ ${#libraries[@]} -eq 3 ] || fail "the package's binary does not link the shared libraries: $needed"
    for library in "${libraries[@]}"; do
        [[ ", $depends" == *", $library (>= "* ]] ||
            fail "Depends ($depends) does not name $library with a version"
    done
    dpkg -x "$deb" "$scratch/root"
    same_files "$scratch/root/usr"
    [ -z "$(files_under "$scratch/root" | grep -v '^usr/')" ] || fail "files outside /usr"
    licence_installed "$scratch/root/usr"
    changelog_installed "$scratch/root/usr"
    man_page_installed "$scratch/root/usr"
    completion_installed "$scratch/root/usr" "$unpacked/build"
    binary_runs "$scratch/root/usr"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
echo "PASS: $mode"
