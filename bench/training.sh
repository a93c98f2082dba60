#!/usr/bin/env bash
# Times training runs of a build on real word lists: wall and CPU seconds,
# peak memory and microseconds per pair, the median of RUNS runs each.
#
#   bench/training.sh [-r RUNS] [-j THREADS] [-f FUNCTION] [-s] BRANTLE LIST...
#
# Every run trains "-f FUNCTION -c 2 -o rules -e xx" (two passes where the
# list has homographs) in a fresh folder under $TMPDIR, with "-j THREADS"
# when -j is given (builds before -j existed must be run without it) and
# with "-s" (suffix-only rules) when -s is given. Run two
# builds one after the other in the same session and compare the medians:
# the machines are shared, so only figures taken side by side mean much.
set -euo pipefail
runs=3
threads=
function=sugar
suffixOnly=
while getopts "r:j:f:s" opt; do
    case $opt in
        r) runs=$OPTARG ;;
        j) threads=$OPTARG ;;
        f) function=$OPTARG ;;
        s) suffixOnly=-s ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -lt 2 ]; then
    echo "usage: $0 [-r RUNS] [-j THREADS] [-f FUNCTION] [-s] BRANTLE LIST..." >&2
    exit 2
fi
brantle=$(realpath "$1")
shift
scratch=$(mktemp -d "${TMPDIR:-/tmp}/brantle-bench-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-28s %9s %7s %8s %8s %9s %8s\n' list pairs threads wall_s cpu_s peak_MiB us/pair
for list in "$@"; do
    [ -f "$list" ] || { echo "skipped (missing): $list" >&2; continue; }
    list=$(realpath "$list")
    pairs=$(grep -c $'\t' "$list" || true)
    : >"$scratch/times"
    for ((k = 0; k < runs; k++)); do
        rm -rf "$scratch/run"
        mkdir "$scratch/run"
        if ! (cd "$scratch/run" && /usr/bin/time -f "%e %U %S %M" -o "$scratch/time" \
            "$brantle" -i "$list" $suffixOnly -f "$function" -c 2 -o rules -e xx ${threads:+-j "$threads"} >/dev/null 2>&1); then
            echo "training failed on $list" >&2
            exit 1
        fi
        cat "$scratch/time" >>"$scratch/times"
    done
    wall=$(awk '{ print $1 }' "$scratch/times" | median)
    cpu=$(awk '{ print $2 + $3 }' "$scratch/times" | median)
    peak=$(awk '{ printf "%.1f\n", $4 / 1024 }' "$scratch/times" | median)
    perPair=$(awk -v w="$wall" -v n="$pairs" 'BEGIN { printf "%.1f", n ? w * 1e6 / n : 0 }')
    printf '%-28s %9d %7s %8.2f %8.2f %9.1f %8s\n' "$(basename "$list")" "$pairs" "${threads:-default}" "$wall" "$cpu" "$peak" "$perPair"
done
