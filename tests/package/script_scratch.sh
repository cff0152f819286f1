# What the tests of scripts/ and of the release notes share, sourced by
# each: the scratch folder the test works in, made anew, with a bin/ for the
# stand-ins of the commands a script calls (put in front of PATH) and, where
# SCRIPT is named, a copy of scripts/SCRIPT in scripts/, beside which the
# test puts stand-ins for the scripts it calls; and the failure that ends
# the test.
# Usage: source script_scratch.sh SOURCE_DIR SCRATCH_DIR [SCRIPT]
# Sets source and scratch.
source=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/bin"
if [ -n "${3:-}" ]; then
    mkdir -p "$scratch/scripts"
    cp "$source/scripts/$3" "$scratch/scripts/"
fi

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
