#!/usr/bin/env bash
# Measures lemmatising treebank text with a tagged model on one thread:
# tokens per second through brantle-lemmatise --conllu --overwrite (the
# UPOS column read) and --text (the sentences' text, tokenised), with the
# load time, for one or more builds side by side (their runs take turns).
#
#   bench/tagged.sh [-n RUNS] [-r REPEAT] BUILD...
#
# BUILD is a build folder holding brantle-train and brantle-lemmatise. Each
# build trains its own model on the English EWT training part of
# ../shared/data/ud (timed too: the training's wall time), then lemmatises
# that part REPEAT times over (default 5, about a million word lines); each
# figure is the median of RUNS runs (default 3). Tokens per second count the
# word lines of the CoNLL-U, and for --text the lines brantle-lemmatise
# writes that are not empty (tokens, punctuation included).
set -euo pipefail
runs=3
repeat=5
while getopts "n:r:" opt; do
    case $opt in
        n) runs=$OPTARG ;;
        r) repeat=$OPTARG ;;
        *) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-n RUNS] [-r REPEAT] BUILD..." >&2; exit 2; }
data=$(cd "$(dirname "$0")/.." && pwd)/../shared/data/ud
train=$data/en_ewt-ud-train.conllu
[ -f "$train" ] || { echo "$0: $train is missing; nothing measured" >&2; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((k = 0; k < repeat; ++k)); do cat "$train"; done > "$work/text.conllu"
sed -n 's/^# text = //p' "$work/text.conllu" > "$work/text.txt"
words=$(grep -c -P '^\d+\t' "$work/text.conllu")

median() { sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" > "$work/out" 2>/dev/null
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN {print b - a}'
}

printf 'build\ttraining s\t--conllu s\ttokens/s\t--text s\ttokens/s\n'
declare -A train_s conllu_s text_s tokens
for ((r = 0; r < runs; ++r)); do
    for build in "$@"; do
        b=$(cd "$build" && pwd)
        model=$work/$(echo "$b" | md5sum | cut -c1-8)
        rm -rf "$model"
        train_s[$build]+="$(seconds "$b/brantle-train" -q --conllu -c 0 -o "$model" "$train") "
        conllu_s[$build]+="$(seconds "$b/brantle-lemmatise" --conllu --overwrite "$model/rules0" "$work/text.conllu") "
        text_s[$build]+="$(seconds "$b/brantle-lemmatise" --text "$model/rules0" "$work/text.txt") "
        tokens[$build]=$(grep -c . "$work/out")
    done
done
for build in "$@"; do
    t=$(echo "${train_s[$build]}" | tr ' ' '\n' | grep . | median)
    c=$(echo "${conllu_s[$build]}" | tr ' ' '\n' | grep . | median)
    x=$(echo "${text_s[$build]}" | tr ' ' '\n' | grep . | median)
    awk -v b="$build" -v t="$t" -v c="$c" -v x="$x" -v w="$words" -v k="${tokens[$build]}" \
        'BEGIN {printf "%s\t%.2f\t%.3f\t%.0f\t%.3f\t%.0f\n", b, t, c, w / c, x, k / x}'
done
