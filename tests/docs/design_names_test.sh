#!/bin/bash
# Every code name that docs/design.md writes in backticks is a name in the
# code, so that the design notes cannot go on naming what was renamed or
# taken away.
#
# A span in backticks is a code name when it is shaped like one: a C++ or
# CMake identifier, possibly qualified (`Console::waitForRoom`), possibly
# with a call's parentheses (`poll()`, `nl_langinfo(CODESET)`: the name
# before them). Everything else is other text and is passed over: paths and
# file names (a `/` or a `.`: `console/room_notice.h`, `size_negotiation.*`),
# sequences and commands (a space: `CSI 8 ; r ; c t`, `clc | head -1`),
# options (`--colours`), headers (`<term.h>`), and names of the standard
# library (`std::function`).
#
# The code is the program's C++ sources (its layers and app/), the parts the
# tests share (tests/support/) and the CMake files, their comments taken
# out: a name is found where it is declared, defined or used, string
# literals included (terminfo's `cnorm`, the environment's `NO_COLOR`), and
# not where a comment merely says the word, nor as a test's local variable.
# A qualified name is found as written, or
# as its last part in a file that declares the class, struct or enum before
# it (a member declared in the class only, such as
# `ConsoleDevice::windowSize`).
#
# Usage: design_names_test.sh SOURCE_DIR
set -u
root=${1:?usage: design_names_test.sh SOURCE_DIR}
design=$root/docs/design.md
[ -r "$design" ] || { echo "no $design"; exit 1; }

code=$(mktemp -d)
trap 'rm -rf "$code"' EXIT

# One comment-free copy of each source, under its own path.
while IFS= read -r -d '' file; do
    copy=$code/${file#"$root"/}
    mkdir -p "$(dirname "$copy")"
    case $file in
        *.cmake | */CMakeLists.txt) sed -E 's/(^|[[:space:]])#.*$//' "$file" > "$copy" ;;
        *) sed -E 's://.*$::' "$file" > "$copy" ;;
    esac
done < <(find "$root/CMakeLists.txt" "$root/docs/CMakeLists.txt" \
    "$root"/{catalogue,console,codec,terminal,lister,commands,app,tests/support,cmake} \
    -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.cmake' \
    -o -name CMakeLists.txt \) -print0 2>/dev/null)

identifier='[A-Za-z_][A-Za-z0-9_]*'
missing=0
checked=0
# Spans may run across a line break: the notes are read as one line.
while IFS= read -r span; do
    name=${span#\`}
    name=${name%\`}
    name=${name%%(*}
    [[ $name =~ ^$identifier(::$identifier)*$ ]] || continue
    [[ $name == std::* ]] && continue
    checked=$((checked + 1))
    grep -rqwF -- "$name" "$code" && continue
    if [[ $name == *::* ]]; then
        owner=${name%::*}
        owner=${owner##*::}
        member=${name##*::}
        owners=$(grep -rlE "\b(class|struct|enum class|union)[[:space:]]+$owner\b" "$code")
        if [ -n "$owners" ] && grep -qwF -- "$member" $owners; then continue; fi
    fi
    echo "docs/design.md names \`$name\`, which is nowhere in the code"
    missing=$((missing + 1))
done < <(tr '\n' ' ' < "$design" | grep -o '`[^`]*`' | sort -u)

if [ "$checked" -eq 0 ]; then
    echo "no code name found in docs/design.md: the test reads it wrongly"
    exit 1
fi
if [ "$missing" -ne 0 ]; then
    echo "$missing of the $checked code names in docs/design.md are not in the code"
    exit 1
fi
echo "all $checked code names in docs/design.md are in the code"
