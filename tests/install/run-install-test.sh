#!/usr/bin/env bash
# Builds a small program of another project against brantle, the way such a
# project would, and runs it:
#
#   run-install-test.sh BUILD SOURCE VERSION VARIANT [CMAKE_OPTION]...
#
#   find_package      BUILD installed into a fresh prefix; find_package(brantle)
#   pkg-config        BUILD installed into a fresh prefix; brantle.pc
#   add_subdirectory  the SOURCE tree built inside the other project
#
# The program (the README's example) must train, lemmatise and print VERSION
# and catch a brantle::error; the installed (or subproject's) programs must
# answer --version with VERSION, and the man pages that BUILD made must be
# installed. The CMAKE_OPTIONs go to every configure. $CMAKE and $CXX name
# the tools.
# Exit status 77 (skipped) when the pkg-config variant finds no pkg-config.
set -euo pipefail

if [ $# -lt 4 ]; then
    echo "usage: $0 BUILD SOURCE VERSION VARIANT [CMAKE_OPTION]..." >&2
    exit 2
fi
build=$1 source=$2 version=$3 variant=$4
shift 4
cmake=${CMAKE:-cmake}
cxx=${CXX:-c++}
here=$(cd "$(dirname "$0")" && pwd)

if [ "$variant" = pkg-config ] && ! command -v pkg-config >/dev/null; then
    echo "pkg-config not found: skipped"
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/brantle-install-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

# Runs a command with its output kept aside, shown only when it fails.
quietly() {
    if ! "$@" >"$work/log" 2>&1; then
        cat "$work/log" >&2
        echo "failed: $*" >&2
        exit 1
    fi
}

# The exact standard output and a zero exit status of a command.
expectOutput() {
    local expected=$1
    shift
    local status=0
    "$@" >"$work/out" || status=$?
    if [ "$status" -ne 0 ] || [ "$(cat "$work/out"; echo .)" != "$(printf '%s' "$expected"; echo .)" ]; then
        echo "$* exited with $status and printed:" >&2
        cat "$work/out" >&2
        echo "expected:" >&2
        printf '%s' "$expected" >&2
        exit 1
    fi
}

consumerOutput="brantle $version
modes: utf8 bytes
utf8: jump laus baby 
latin1: laus
error with exit status 2
"

programsAnswerVersion() {
    local dir=$1 program
    for program in brantle brantle-lemmatise rulemeld brantle-train; do
        expectOutput "$program $version
" "$dir/$program" --version
    done
}

case $variant in
    find_package)
        quietly "$cmake" --install "$build" --prefix "$prefix"
        programsAnswerVersion "$prefix/bin"
        # The man pages go with the programs when the build made them.
        if [ -d "$build/man" ]; then
            for page in "$build"/man/*.1; do
                cmp -s "$page" "$prefix/share/man/man1/$(basename "$page")" ||
                    { echo "man page $(basename "$page") not installed" >&2; exit 1; }
            done
        fi
        quietly "$cmake" -S "$here/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" "$@"
        quietly "$cmake" --build "$work/consumer"
        expectOutput "$consumerOutput" "$work/consumer/consumer"
        ;;
    pkg-config)
        quietly "$cmake" --install "$build" --prefix "$prefix"
        pc=$(find "$prefix" -name brantle.pc)
        [ -n "$pc" ] || { echo "no brantle.pc installed under $prefix" >&2; exit 1; }
        export PKG_CONFIG_PATH
        PKG_CONFIG_PATH=$(dirname "$pc")
        expectOutput "$version
" pkg-config --modversion brantle
        # shellcheck disable=SC2046
        quietly "$cxx" -std=c++20 -o "$work/consumer" "$here/consumer/main.cpp" $(pkg-config --cflags --libs brantle)
        LD_LIBRARY_PATH=$(pkg-config --variable=libdir brantle) expectOutput "$consumerOutput" "$work/consumer"
        ;;
    add_subdirectory)
        quietly "$cmake" -S "$here/subproject" -B "$work/subproject" -DBRANTLE_SOURCE="$source" "$@"
        quietly "$cmake" --build "$work/subproject" -j4
        programsAnswerVersion "$work/subproject/brantle"
        expectOutput "$consumerOutput" "$work/subproject/consumer"
        ;;
    *)
        echo "unknown variant: $variant" >&2
        exit 2
        ;;
esac
echo "$variant: the program built against brantle $version runs"
