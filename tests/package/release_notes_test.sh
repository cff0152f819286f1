#!/usr/bin/env bash
# What the build makes of NEWS, the release notes:
#   news       the configuration's check that the latest release in NEWS is
#              the project's version, on a table of NEWS files;
#   changelog  the Debian changelog the package carries, made of a NEWS of
#              several releases (release_notes/NEWS) and compared with the
#              one written for it by hand (release_notes/changelog): one
#              entry per release, its notes, signed on the release's day.
# Usage: release_notes_test.sh news|changelog SOURCE_DIR SCRATCH_DIR
set -euo pipefail
mode=$1
. "$(dirname "$0")/script_scratch.sh" "$2" "$3"
here="$source/tests/package/release_notes"

case $mode in
news)
    # The project's version | NEWS's release headings, the first on top
    # ("-" for none) | what the check says: "" where it accepts NEWS.
    cases=(
        "3.50|clc 3.50 (2026-12-25)|"
        "3.50|clc 3.50 (2026-12-25);clc 3.49 (2026-11-01)|"
        "3.50|clc 3.49 (2026-11-01)|NEWS names 3.49 as the latest release, but the project is 3.50"
        "3.50|clc 3.51 (2027-01-01);clc 3.50 (2026-12-25)|NEWS names 3.51 as the latest release, but the project is 3.50"
        "3.50|clc 3.49 (2026-11-01);clc 3.50 (2026-12-25)|NEWS names 3.49 as the latest release, but the project is 3.50"
        "3.50|clc 3.5 (2026-12-25)|NEWS names 3.5 as the latest release, but the project is 3.50"
        "3.50|-|has no release heading such as 'clc 1.0 (2000-01-31)'"
    )
    failures=0
    for case in "${cases[@]}"; do
        IFS='|' read -r version headings said <<<"$case"
        news="$scratch/NEWS"
        : >"$news"
        if [ "$headings" != - ]; then
            IFS=';' read -ra releases <<<"$headings"
            for release in "${releases[@]}"; do
                printf '%s\n\n  Its notes.\n\n' "$release" >>"$news"
            done
        fi
        if cmake -DNEWS="$news" -DVERSION="$version" -P "$here/check_news.cmake" >"$scratch/out" 2>&1; then
            got=""
        else
            # CMake wraps the message: its lines joined, the indentation gone.
            got=$(sed -n '/^CMake Error/,$p' "$scratch/out" | tail -n +2 | sed 's/^ *//' | tr '\n' ' ')
            [ -n "$got" ] || got="(refused without a reason)"
        fi
        if [ -z "$said" ] && [ -n "$got" ]; then
            echo "project $version, NEWS $headings: refused: $got" >&2
            failures=$((failures + 1))
        elif [ -n "$said" ] && [[ $got != *"$said"* ]]; then
            echo "project $version, NEWS $headings: said '${got:-nothing}', not '$said'" >&2
            failures=$((failures + 1))
        fi
    done
    [ $failures -eq 0 ] || fail "$failures of ${#cases[@]} NEWS files were judged wrongly"
    ;;
changelog)
    # A staging tree as CPack's, holding NEWS where the package installs it.
    doc="$scratch/stage/usr/share/doc/clc"
    mkdir -p "$doc"
    cp "$here/NEWS" "$doc/NEWS"
    SOURCE_DATE_EPOCH=1798156800 cmake -DCPACK_TEMPORARY_INSTALL_DIRECTORY="$scratch/stage" \
        -DCPACK_PACKAGE_NAME=clc -DCPACK_PACKAGE_CONTACT="Release Notes Test <release-notes@clc.invalid>" \
        -P "$source/cmake/debian_changelog.cmake" >"$scratch/out" 2>&1 || {
        cat "$scratch/out" >&2
        fail "no changelog made of NEWS"
    }
    [ ! -e "$doc/NEWS" ] || fail "NEWS stayed beside the changelog"
    gzip -t "$doc/changelog.gz" || fail "changelog.gz is not compressed"
    zcat "$doc/changelog.gz" >"$scratch/changelog"
    diff -u "$here/changelog" "$scratch/changelog" >&2 ||
        fail "the changelog differs from release_notes/changelog (- expected, + made)"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
echo "PASS: $mode"
