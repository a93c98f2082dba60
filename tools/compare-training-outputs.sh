#!/usr/bin/env bash
# Trains two builds of brantle on the same word lists with several settings
# and compares everything they write: every file (the seconds line of the
# statistics files left out), the standard output, the standard error and
# the exit status. Use it after a refactoring or an optimisation: users diff
# rule files across versions, so the outputs must stay byte for byte equal.
#
#   tools/compare-training-outputs.sh [-j JOBS] [-q] REF_BINARY NEW_BINARY
#
#   -j JOBS  trainings run at the same time (default: half the cores)
#   -q       quick: leave out the large lists (en-hunspell)
#
# Word lists are read from $BRANTLE_DATA (default: ../shared/data beside the
# repository); lists that are missing are skipped. Scratch folders go to
# $BRANTLE_COMPARE_DIR (default /tmp/brantle-compare). The outputs of
# REF_BINARY are kept there under the binary's checksum and reused by later
# runs with the same binary; NEW_BINARY always trains afresh.
# Exit status 0 when all outputs agree, 1 when any differ, 2 on usage errors.
set -euo pipefail

jobs=$(( ($(nproc) + 1) / 2 ))
quick=0
while getopts "j:q" opt; do
    case $opt in
        j) jobs=$OPTARG ;;
        q) quick=1 ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -ne 2 ]; then
    echo "usage: $0 [-j JOBS] [-q] REF_BINARY NEW_BINARY" >&2
    exit 2
fi
ref=$(realpath "$1")
new=$(realpath "$2")
for b in "$ref" "$new"; do
    [ -x "$b" ] || { echo "not an executable: $b" >&2; exit 2; }
done

here=$(cd "$(dirname "$0")" && pwd)
data=${BRANTLE_DATA:-$here/../../shared/data}
work=${BRANTLE_COMPARE_DIR:-/tmp/brantle-compare}
refSum=$(sha256sum "$ref" | cut -c1-16)
refDir=$work/ref-$refSum
newDir=$work/new
inputs=$work/inputs
mkdir -p "$refDir" "$inputs"
rm -rf "$newDir"
mkdir -p "$newDir"

# Word lists made here from the real ones.
makeInputs() {
    local de=$data/de-sample-2000.txt
    local deFull=$data/de-hunspell.txt
    local en=$data/en-sample-2000.txt
    if [ -f "$de" ] && command -v iconv >/dev/null; then
        # Latin-1 bytes throughout: UTF-8 mode ends at the first umlaut.
        iconv -f UTF-8 -t ISO-8859-1 -c <"$de" >"$inputs/de-latin1.txt" || true
        # UTF-8 first, Latin-1 from line 1501 on: the mode changes mid-run.
        { head -n 1500 "$de"; tail -n +1501 "$de" | iconv -f UTF-8 -t ISO-8859-1 -c; } \
            >"$inputs/de-mixed.txt" || true
    fi
    if [ -f "$deFull" ]; then
        # Only full forms with several lemmas: two passes with many rings.
        awk -F'\t' '{ n[$1]++; line[NR] = $0; form[NR] = $1 }
            END { for (i = 1; i <= NR; i++) if (n[form[i]] > 1) print line[i] }' \
            "$deFull" >"$inputs/de-homographs.txt"
    fi
    if [ -f "$en" ]; then
        # Texts that take no part in training or strain the buffers: the
        # rule notation's characters, spaces, an over-long UTF-8 form
        # (E0 82 A9 for U+00A9), very long words, missing lemmas.
        {
            cat "$en"
            printf 'price$\tprice\n'
            printf 'a:b\tab\n'
            printf 'two words\ttwo word\n'
            printf 'copy\xe0\x82\xa9s\tcopy\xc2\xa9\n'
            printf 'copy\xc2\xa9s\tcopy\xc2\xa9\n'
            printf 'nolemma\n'
            printf 'emptylemma\t\n'
            printf '%s\t%s\n' "$(printf 'x%.0s' {1..120})ing" "$(printf 'x%.0s' {1..120})"
            printf '%s\t%s\n' "$(printf 'long%.0s' {1..40})ed" "$(printf 'long%.0s' {1..40})"
        } >"$inputs/en-odd.txt"
    fi
}

# name|word list|options
cases=()
addList() {
    local name=$1 file=$2 extra=$3
    [ -f "$file" ] || { echo "skipped (missing): $file"; return; }
    cases+=("$name-sugar|$file|-f sugar -c 2 -o rules -e en $extra")
    cases+=("$name-koud|$file|-f koud -c 1 -o rules $extra")
    cases+=("$name-affiksFEW|$file|-f affiksFEW -c 3 -o rules -e nl $extra")
    cases+=("$name-suffix|$file|-s -e en -f 14 -c 2 -o rules $extra")
    cases+=("$name-parms0|$file|-f parms0 -e en -c 2 -o rules $extra")
    cases+=("$name-noout|$file|-f sugar -e en -c -1 $extra")
}

makeInputs
addList en-sample "$data/en-sample-2000.txt" ""
addList de-sample "$data/de-sample-2000.txt" ""
addList en-apertium "$data/en-apertium.txt" ""
addList nl-apertium "$data/nl-apertium.txt" ""
addList en-wordnet "$data/en-wordnet-exc.txt" ""
addList en-mte "$data/mte/en-mte.txt" ""
addList lemmatization-en "$data/lemmatization-lists/lemmatization-en.txt" "-n 21"
addList de-latin1 "$inputs/de-latin1.txt" ""
addList de-mixed "$inputs/de-mixed.txt" ""
addList de-homographs "$inputs/de-homographs.txt" ""
addList en-odd "$inputs/en-odd.txt" ""
if [ "$quick" = 0 ]; then
    addList en-hunspell "$data/en-hunspell.txt" ""
fi
# The parameter search on growing samples, and on the whole of a small list.
if [ -f "$data/en-sample-2000.txt" ]; then
    cases+=("en-sample-search|$data/en-sample-2000.txt|-p -e en -L 5 -H 10")
    cases+=("en-wink-search|$data/en-wink-irregular.txt|-p -s -e en")
fi

# One training in an empty folder, then a manifest of checksums of all that
# it left there.
train() {
    local binary=$1 dir=$2 file=$3 options=$4
    rm -rf "$dir"
    mkdir -p "$dir/run"
    # shellcheck disable=SC2086
    (cd "$dir/run" && "$binary" -i "$file" $options >../stdout 2>../stderr </dev/null; echo $? >../status) || true
    {
        for f in stdout stderr status; do
            echo "$(sha256sum <"$dir/$f" | cut -d' ' -f1)  $f"
        done
        (cd "$dir/run" && find . -type f | LC_ALL=C sort | while read -r f; do
            case $(basename "$f") in
                statistics_*) echo "$(grep -v 'seconds$' "$f" | sha256sum | cut -d' ' -f1)  $f (no seconds)" ;;
                *) echo "$(sha256sum <"$f" | cut -d' ' -f1)  $f" ;;
            esac
        done)
    } >"$dir/manifest.tmp"
    mv "$dir/manifest.tmp" "$dir/manifest"
    caseKey "$file" "$options" >"$dir/case"
}

# What a kept reference result was made from: the list's checksum and the options.
caseKey() {
    echo "$(sha256sum <"$1" | cut -d' ' -f1) $2"
}

runAll() {
    local running=0 entry name file options
    for entry in "${cases[@]}"; do
        IFS='|' read -r name file options <<<"$entry"
        if [ ! -f "$refDir/$name/case" ] || [ "$(cat "$refDir/$name/case")" != "$(caseKey "$file" "$options")" ]; then
            train "$ref" "$refDir/$name" "$file" "$options" &
            running=$((running + 1))
        fi
        train "$new" "$newDir/$name" "$file" "$options" &
        running=$((running + 1))
        while [ "$running" -ge "$jobs" ]; do
            wait -n || true
            running=$((running - 1))
        done
    done
    wait
}

runAll

differ=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name file options <<<"$entry"
    if cmp -s "$refDir/$name/manifest" "$newDir/$name/manifest"; then
        echo "same     $name ($(($(wc -l <"$newDir/$name/manifest") - 3)) files)"
    else
        echo "DIFFERENT $name: $options"
        diff "$refDir/$name/manifest" "$newDir/$name/manifest" | sed 's/^/    /' || true
        differ=1
    fi
done
if [ "$differ" = 0 ]; then
    echo "all ${#cases[@]} trainings wrote the same outputs"
else
    echo "outputs differ; the folders are in $refDir and $newDir"
fi
exit "$differ"
