#!/usr/bin/env bash
# scripts/install_deps.sh installs exactly the packages that dpkg does not
# have installed: dpkg-query answers for packages in each state a package
# can be in without being installed, and for one dpkg has never heard of.
# dpkg-query, apt-get and id are stand-ins on PATH, so that nothing is
# installed and the test runs as any user.
# Usage: install_deps_script_test.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
source=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/bin"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# dpkg-query -W -f='${Status}' NAME prints the status that the file
# $scratch/status gives NAME (a line "NAME STATUS"), "install ok installed"
# for a package the file leaves out, or, for the status "unknown", what
# dpkg-query says of a name it has never heard of.
cat >"$scratch/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
name=${!#}
status=$(awk -v name="$name" '$1 == name { $1 = ""; sub(/^ /, ""); print; exit }' "$FAKE_DPKG_STATUS")
if [ "$status" = unknown ]; then
    echo "dpkg-query: no packages found matching $name" >&2
    exit 1
fi
printf '%s' "${status:-install ok installed}"
STUB
# apt-get writes down how it was called.
cat >"$scratch/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "$*" >>"$FAKE_APT_LOG"
STUB
cat >"$scratch/bin/id" <<'STUB'
#!/usr/bin/env bash
[ "$1" = -u ] && echo "$FAKE_UID"
STUB
chmod +x "$scratch/bin/"*

# Runs install_deps.sh run as user id $1 with the statuses of the lines
# after it; leaves its exit status in $status.
install_deps() {
    local uid=$1
    shift
    printf '%s\n' "$@" >"$scratch/status"
    rm -f "$scratch/apt.log"
    touch "$scratch/apt.log"
    status=0
    PATH="$scratch/bin:$PATH" FAKE_DPKG_STATUS="$scratch/status" FAKE_APT_LOG="$scratch/apt.log" \
        FAKE_UID="$uid" bash "$source/scripts/install_deps.sh" run >"$scratch/out" 2>"$scratch/err" ||
        status=$?
}

# The packages that apt-get was asked to install, sorted, on one line.
installed_by_apt() {
    grep '^install ' "$scratch/apt.log" | tr ' ' '\n' | grep -v -e '^-' -e '^install$' | sort |
        paste -sd ' ' -
}

# As root, the packages that are not installed are installed, and only they:
# removed with the configuration left, unpacked but never configured,
# known to dpkg but never installed, and unknown to dpkg.
install_deps 0 "scdoc deinstall ok config-files" "cmake install ok unpacked" \
    "make unknown ok not-installed" "pkg-config unknown"
[ "$status" -eq 0 ] || fail "install_deps.sh failed ($status): $(cat "$scratch/err")"
[ "$(installed_by_apt)" = "cmake make pkg-config scdoc" ] ||
    fail "apt-get was asked for '$(installed_by_apt)', not 'cmake make pkg-config scdoc'"
grep -q '^update' "$scratch/apt.log" || fail "apt-get install ran without apt-get update"

# Everything installed: apt-get is not called.
install_deps 0
[ "$status" -eq 0 ] || fail "install_deps.sh failed with every package installed: $(cat "$scratch/err")"
[ ! -s "$scratch/apt.log" ] || fail "apt-get ran with every package installed: $(cat "$scratch/apt.log")"

# Not root: what is missing is named, and the script fails without apt-get.
install_deps 1000 "scdoc deinstall ok config-files"
[ "$status" -eq 1 ] || fail "install_deps.sh ended with $status, not 1, with a package missing as a user"
[ "$(cat "$scratch/err")" = "missing Debian packages: scdoc (install them as root)" ] ||
    fail "a user was told '$(cat "$scratch/err")'"
[ ! -s "$scratch/apt.log" ] || fail "apt-get ran for a user: $(cat "$scratch/apt.log")"
echo "PASS"
