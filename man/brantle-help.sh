#!/bin/sh
# Gives help2man the help of brantle in the layout it reads: "Usage:" and
# "or:" lines, and options indented with their descriptions two blanks
# away. brantle's own -h text keeps its fixed layout; only its lines are
# moved here, no word of it is changed.
#
#   brantle-help.sh BRANTLE -h|--version
set -e
program=$1
shift
if [ "${1:-}" = --version ]; then
    exec "$program" --version
fi
"$program" -h </dev/null | awk '
    NR == 1 && $0 == "usage:" { usage = 1; next }
    usage == 1 { print "Usage: " $0; usage = 2; next }
    usage == 2 && $0 == "or" { usage = 3; next }
    usage == 3 { print "  or:  " $0; print ""; print "Options:"; usage = 0; next }
    # "-i: text" is an option; indented lines under it continue it, and
    # "  14:sugar (...)" lines are the values it takes.
    /^-.: / { printf "  %s    %s\n", substr($0, 1, 2), substr($0, 5); next }
    /^    [^ ]/ { print "        " substr($0, 5); next }
    /^  [0-9]+:/ { n = index($0, ":"); printf "          %s  %s\n", substr($0, 3, n - 3), substr($0, n + 1); next }
    { print }
'
