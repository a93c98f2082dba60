#!/usr/bin/env bash
# Checks the man pages that the build made with help2man: each page is
# there, names its program and version, lists the program's options and the
# sections of its include file, and renders without warnings.
#
#   check-man-pages.sh MANDIR VERSION HELP2MAN
#
# Exit status 77 (skipped) when the build found no help2man (HELP2MAN is
# empty or not a program) and so made no pages.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 MANDIR VERSION HELP2MAN" >&2
    exit 2
fi
mandir=$1 version=$2 help2man=$3
if [ -z "$help2man" ] || [ ! -x "$help2man" ]; then
    echo "help2man not found: no man pages were made; skipped"
    exit 77
fi

failed=0
fail() {
    echo "$1" >&2
    failed=1
}

# check PAGE PROGRAM OPTION...
check() {
    local page=$mandir/$1.1 program=$2
    shift 2
    if [ ! -s "$page" ]; then
        fail "$page: missing or empty"
        return
    fi
    local upper
    upper=$(printf '%s' "$program" | tr '[:lower:]' '[:upper:]')
    grep -q "^\.TH \"*$upper\"* \"*1\"* .*\"$program $version\"" "$page" ||
        fail "$page: no .TH line for $program $version"
    # The text as read: roff's escaped hyphens and font changes undone.
    local text
    text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$page")
    # A single-letter option must be the tag of an option paragraph (a line
    # of its own); other words may stand anywhere.
    local option
    for option in "$@"; do
        if [[ $option =~ ^-.$ ]]; then
            grep -qxF -- "$option" <<<"$text" || fail "$page: has no paragraph for $option"
        else
            grep -qF -- "$option" <<<"$text" || fail "$page: does not mention $option"
        fi
    done
    # When man is there, the page must also render without warnings.
    if command -v man >/dev/null; then
        local warnings
        warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "$page: man -l failed"
        [ -z "$warnings" ] || fail "$page: man -l warns: $warnings"
    fi
}

check brantle-train brantle-train --function --cutoff --suffix-only --language --columns --output-dir --name \
    --reports --threads --weights --verbose --quiet --help --version WORDLIST EXAMPLES "SEE ALSO"
check brantle brantle "-i" "-c" "-o" "-e" "-f" "-u" "-j" "-n" "-s" "-v" "sugar" "parms0" "<word list>" \
    brantle-train "EXIT STATUS"
check brantle-lemmatise brantle-lemmatise --separator --unbuffered --rules --evaluate --columns --mistakes \
    --brief --select --salt RULES
check rulemeld rulemeld FIRST SECOND OUTPUT --help --version
check brantle-pairs brantle-pairs --upos --count CoNLL-U --help

exit $failed
