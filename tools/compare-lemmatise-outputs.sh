#!/usr/bin/env bash
# Runs two builds of brantle-lemmatise (and the rulemeld beside each) on the
# same rule files and real words in every mode and compares what they
# write: standard output, standard error and exit status. Use it after a
# change to the lemmatiser: its output must stay byte for byte the same.
#
#   tools/compare-lemmatise-outputs.sh REF_LEMMATISE NEW_LEMMATISE
#
# The rule files are trained once by the brantle beside NEW_LEMMATISE from
# word lists of $BRANTLE_DATA (default: ../shared/data beside the
# repository; missing lists are skipped) and kept in $BRANTLE_COMPARE_DIR
# (default /tmp/brantle-compare-lemmatise) for later runs. The words are
# every full form of the list, then lines that take the other paths of the
# lemmatiser: CR LF, '$' and ':' in words, bytes that are not UTF-8, an
# over-long form, capitals, an empty line and a last line without its line
# feed. Running text and CoNLL-U come from the UD treebanks of the same
# language.
# Exit status 0 when all outputs agree, 1 when any differ, 2 on usage errors.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 REF_LEMMATISE NEW_LEMMATISE" >&2
    exit 2
fi
ref=$(realpath "$1")
new=$(realpath "$2")
for b in "$ref" "$new" "$(dirname "$ref")/rulemeld" "$(dirname "$new")/rulemeld" "$(dirname "$new")/brantle"; do
    [ -x "$b" ] || { echo "not an executable: $b" >&2; exit 2; }
done
here=$(cd "$(dirname "$0")/.." && pwd)
data=${BRANTLE_DATA:-$here/../shared/data}
work=${BRANTLE_COMPARE_DIR:-/tmp/brantle-compare-lemmatise}
mkdir -p "$work"

# language, word list, UD treebank (may be absent), trainer options
sets=(
    "de de-hunspell.txt de_gsd-ud-dev.conllu"
    "ru ru-hunspell.txt -"
    "en en-sample-2000.txt en_ewt-ud-dev.conllu"
    "en-s en-sample-2000.txt en_ewt-ud-dev.conllu -s"
)

compared=0
differing=0

# One comparison: both builds run the same arguments with the same
# standard input; name says what for.
same() {
    local name=$1 input=$2
    shift 2
    local a=$work/out.ref b=$work/out.new
    local sa=0 sb=0
    "$ref" "$@" < "$input" > "$a" 2> "$a.err" || sa=$?
    "$new" "$@" < "$input" > "$b" 2> "$b.err" || sb=$?
    sed -i "s|$ref|LEMMATISE|g" "$a.err"
    sed -i "s|$new|LEMMATISE|g" "$b.err"
    compared=$((compared + 1))
    if [ "$sa" != "$sb" ] || ! cmp -s "$a" "$b" || ! cmp -s "$a.err" "$b.err"; then
        differing=$((differing + 1))
        echo "DIFFERENT: $name (exit $sa / $sb)"
        cmp "$a" "$b" | head -n 1 || true
        cmp "$a.err" "$b.err" | head -n 1 || true
    fi
}

for set in "${sets[@]}"; do
    read -r language list treebank options <<< "$set"
    [ -f "$data/$list" ] || { echo "skipped: $list (missing)"; continue; }
    dir=$work/$language
    mkdir -p "$dir"
    if [ ! -s "$dir/rules2" ]; then
        (cd "$dir" && BRANTLE_THREADS=${BRANTLE_THREADS:-8} "$(dirname "$new")/brantle" -i "$data/$list" -f sugar -c 2 -o rules -e xx $options \
            > /dev/null 2>&1)
    fi
    words=$dir/words
    cut -f1 "$data/$list" > "$words"
    {
        printf 'Word\r\nHAUS\nHaus\nx$y\na:b\n$\n:\n\xff\xfe\n\xc0\xaf\n\xe2\x82\xac\nend\xcc\x81\n\n'
        head -n 200 "$words" | tr '[:lower:]' '[:upper:]'
        printf 'last'
    } >> "$words"
    head -n 3000 "$words" > "$dir/small"
    cat "$dir/small" > "$dir/small2"
    "$(dirname "$new")/rulemeld" "$dir/rules2" "$dir/rules0" "$dir/melded.new"
    "$(dirname "$ref")/rulemeld" "$dir/rules2" "$dir/rules0" "$dir/melded.ref"
    compared=$((compared + 1))
    if ! cmp -s "$dir/melded.new" "$dir/melded.ref"; then
        differing=$((differing + 1))
        echo "DIFFERENT: $language rulemeld"
    fi
    text=/dev/null
    if [ "$treebank" != "-" ] && [ -f "$data/ud/$treebank" ]; then
        text=$dir/text
        sed -n 's/^# text = //p' "$data/ud/$treebank" > "$text"
    fi
    for rules in rules0 rules2 melded.new; do
        r=$dir/$rules
        tag="$language $rules"
        same "$tag words" /dev/null "$r" "$words"
        same "$tag stdin" "$words" "$r"
        same "$tag two files" "$dir/small" "$r" "$dir/small" - "$dir/small2"
        for j in 2 3 8; do same "$tag -j $j" /dev/null -j "$j" "$r" "$words"; done
        same "$tag -j 8 small" /dev/null -j 8 "$r" "$dir/small"
        same "$tag separator" /dev/null -s ' | ' "$r" "$words"
        same "$tag unbuffered" /dev/null -u "$r" "$dir/small"
        for choice in --first --prefer-specific --no-backoff "--first --no-backoff" \
                      "--prefer-specific --no-backoff" --case=lower --case=auto; do
            # shellcheck disable=SC2086
            same "$tag $choice" /dev/null $choice "$r" "$words"
            # shellcheck disable=SC2086
            same "$tag $choice -j 4" /dev/null -j 4 $choice "$r" "$words"
        done
        same "$tag rules" /dev/null -r "$r"
        same "$tag evaluate" /dev/null -e "$r" "$data/$list"
        same "$tag evaluate mistakes" /dev/null -e -m "$r" "$data/$list"
        same "$tag evaluate brief first" /dev/null -e -b --first "$r" "$data/$list"
        same "$tag evaluate columns" /dev/null -e -n 21 --case=lower "$r" "$data/$list"
        for format in tsv vertical inline; do
            same "$tag text $format" /dev/null --text --format=$format "$r" "$text"
        done
        same "$tag text keep" /dev/null --text --case=keep "$r" "$text"
        if [ "$treebank" != "-" ] && [ -f "$data/ud/$treebank" ]; then
            same "$tag conllu" /dev/null --conllu "$r" "$data/ud/$treebank"
            same "$tag conllu overwrite" /dev/null --conllu --overwrite "$r" "$data/ud/$treebank"
        fi
    done
    same "$language select" /dev/null --select=10:60 "$data/$list"
    same "$language select salt" /dev/null --select=0:30 --salt=x "$data/$list"
    same "$language missing file" /dev/null "$dir/rules0" "$dir/absent"
    same "$language not a rule file" /dev/null "$words" "$dir/small"
done

echo "$compared comparisons, $differing different"
[ "$differing" -eq 0 ]
