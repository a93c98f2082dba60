#!/usr/bin/env bash
# Trains on one part of a word list and measures accuracy on the rest.
#
# Usage: tools/evaluate.sh [options] WORDLIST
#   -f FUNCTION  competition function for brantle -f (default sugar)
#   -c CUTOFF    highest cutoff to evaluate, 0 to 9 (default 2)
#   -t PERCENT   share of the full forms kept for testing (default 10)
#   -n COLUMNS   columns of the word list, as brantle -n (default 123)
#   -s SHARES    training shares of the learning curve (default "10 20 50 100")
#   -b FOLDER    folder with brantle and brantle-lemmatise (default build)
#   -d FOLDER    scratch folder, kept afterwards (default: a temporary one, removed)
#   -p FILE      learning-curve plot (default learning-curve.png; needs gnuplot,
#                a missing gnuplot is reported on standard error)
#
# The split is by full form (a hash of it), so all readings of a form are on
# the same side and the split is the same every time. The shares of the
# learning curve are nested subsets of the training side, also by form.
set -euo pipefail

function=sugar cutoff=2 testShare=10 columns=123 shares="10 20 50 100"
build="$(cd "$(dirname "$0")/.." && pwd)/build" scratch="" plot=learning-curve.png
while getopts "f:c:t:n:s:b:d:p:h" option; do
  case $option in
    f) function=$OPTARG ;;
    c) cutoff=$OPTARG ;;
    t) testShare=$OPTARG ;;
    n) columns=$OPTARG ;;
    s) shares=$OPTARG ;;
    b) build=$OPTARG ;;
    d) scratch=$OPTARG ;;
    p) plot=$OPTARG ;;
    *) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 1 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -eq 1 ] || { echo "usage: $0 [options] WORDLIST (-h for help)" >&2; exit 1; }
case $cutoff in [0-9]) ;; *) echo "$0: the cutoff must be 0 to 9" >&2; exit 1 ;; esac

list=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$build" && pwd)
plot=$(cd "$(dirname "$plot")" && pwd)/$(basename "$plot")
brantle=$build/brantle
lemmatise=$build/brantle-lemmatise
for program in "$brantle" "$lemmatise" "$build/rulemeld"; do
  [ -x "$program" ] || { echo "$0: $program is missing (build first, or give -b)" >&2; exit 1; }
done
if [ -z "$scratch" ]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
else
  mkdir -p "$scratch"
  scratch=$(cd "$scratch" && pwd)
fi
cd "$scratch"

"$lemmatise" --select="0:$testShare" -n "$columns" "$list" >test.txt
"$lemmatise" --select="$testShare:100" -n "$columns" "$list" >train.txt
echo "Word list:    $list"
echo "Test side:    $(wc -l <test.txt) lines ($testShare% of the full forms)"
echo "Training:     $(wc -l <train.txt) lines; function $function; cutoffs 0 to $cutoff"
echo

printf 'share\tlines\tcutoff\trules\taccuracy\tcovered\ttop1\n' >results.tsv
for share in $shares; do
  run=run-$share
  mkdir -p "$run"
  "$lemmatise" --select="0:$share" --salt=curve -n "$columns" train.txt >"$run/train.txt"
  lines=$(wc -l <"$run/train.txt")
  (cd "$run" && "$brantle" -i train.txt -f "$function" -c "$cutoff" -o rules -e xx -n "$columns" >log.txt 2>&1) ||
    { echo "$0: training failed, see $run/log.txt" >&2; exit 2; }
  for j in $(seq 0 "$cutoff"); do
    # With cutoff 0 the combined rules are "rules", otherwise rules0 .. rulesN.
    rules=$run/rules$j
    [ "$cutoff" -eq 0 ] && rules=$run/rules
    read -r pairs right accuracy ambiguous covered count _ top1 _ < <("$lemmatise" -e -b -n "$columns" "$rules" test.txt)
    coverage=-
    [ "$ambiguous" -gt 0 ] && coverage=$(awk -v c="$covered" -v a="$ambiguous" 'BEGIN { printf "%.2f", 100 * c / a }')
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$share" "$lines" "$j" "$count" "$accuracy" "$coverage" "$top1" >>results.tsv
  done
done

echo "Test accuracy (a pair is right when its lemma is among those given; at top-1"
echo "when it is the first given) and forms with several lemmas that get all of"
echo "them, by training share and cutoff:"
echo
awk -F'\t' 'NR == 1 { printf "%6s %8s %6s %7s %9s %8s %8s\n", "share", "lines", "cutoff", "rules", "accuracy", "covered", "top-1"; next }
            { printf "%5s%% %8s %6s %7s %8s%% %8s %7s%%\n", $1, $2, $3, $4, $5, ($6 == "-" ? "-" : $6 "%"), $7 }' results.tsv

if command -v gnuplot >/dev/null; then
  # One data block per cutoff: training lines and accuracy.
  for j in $(seq 0 "$cutoff"); do
    awk -F'\t' -v j="$j" 'NR > 1 && $3 == j { print $2, $5 }' results.tsv
    printf '\n\n'
  done >curve.dat
  {
    echo "set terminal png size 800,500 noenhanced"
    echo "set output '$plot'"
    echo "set title 'Learning curve: $(basename "$list"), $function'"
    echo "set xlabel 'training lines'; set ylabel 'test accuracy (%)'; set key bottom right; set grid"
    printf "plot"
    for j in $(seq 0 "$cutoff"); do
      [ "$j" -gt 0 ] && printf ","
      printf " 'curve.dat' index %s with linespoints title 'cutoff %s'" "$j" "$j"
    done
    echo
  } >curve.gp
  gnuplot curve.gp && echo && echo "Plot: $plot"
else
  echo "$0: gnuplot is not installed (Debian: gnuplot-nox, see tools/setup-debian.sh); no plot drawn" >&2
fi
