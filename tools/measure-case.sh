#!/usr/bin/env bash
# Measures the case policies (keep, lower, auto) on held-out forms.
#
# Usage: tools/measure-case.sh [-b BUILD] [-d SCRATCH] [LANGUAGE...]
#   -b FOLDER  folder with brantle, brantle-lemmatise and case-accuracy (default build)
#   -d FOLDER  scratch folder, kept afterwards (default: a temporary one, removed)
#   LANGUAGE   word lists LANGUAGE-hunspell.txt of ../shared/data (default: en de)
#
# Each list is split by full form (90% for training, salt x), trained with
# sugar and cutoffs 0 to 2, and every rule file is measured on the other 10%
# by case-accuracy (see tools/caseAccuracy.cpp for the sets of forms; top-1
# by form), then the same sets by brantle-lemmatise -e --case=keep|lower|auto
# (top-1 and any-of by pair, as the program reports them).
# The language names only the word list: the policies never see it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build scratch=""
while getopts "b:d:h" option; do
  case $option in
    b) build=$OPTARG ;;
    d) scratch=$OPTARG ;;
    *) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 1 ;;
  esac
done
shift $((OPTIND - 1))
languages=${*:-en de}
build=$(cd "$build" && pwd)
data=$root/../shared/data
for program in brantle brantle-lemmatise case-accuracy; do
  [ -x "$build/$program" ] || { echo "$0: $build/$program is missing (build first, or give -b)" >&2; exit 1; }
done
if [ -z "$scratch" ]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
else
  mkdir -p "$scratch"
  scratch=$(cd "$scratch" && pwd)
fi

for language in $languages; do
  list=$data/$language-hunspell.txt
  [ -r "$list" ] || { echo "$0: $list cannot be read" >&2; exit 2; }
  mkdir -p "$scratch/$language"
  cd "$scratch/$language"
  "$build/brantle-lemmatise" --select=0:90 --salt=x "$list" >train.txt
  "$build/brantle-lemmatise" --select=90:100 --salt=x "$list" >test.txt
  "$build/brantle" -i train.txt -f sugar -c 2 -o rules -e "$language" >log.txt 2>&1 ||
    { echo "$0: training failed, see $scratch/$language/log.txt" >&2; exit 2; }
  for cutoff in 0 1 2; do
    echo "== $language-hunspell, cutoff $cutoff"
    "$build/case-accuracy" "rules$cutoff" test.txt "set$cutoff"
    echo "brantle-lemmatise -e: set, pairs, then top-1 / any-of (%) with --case=keep, lower, auto"
    for set in lower lowerCap capitalised; do
      printf '%s' "$set"
      for policy in keep lower auto; do
        read -r pairs _ anyOf _ _ _ _ top1 _ < <("$build/brantle-lemmatise" -e -b --case=$policy "rules$cutoff" "set$cutoff-$set.txt")
        [ "$policy" = keep ] && printf '\t%s' "$pairs"
        printf '\t%s / %s' "$top1" "$anyOf"
      done
      echo
    done
  done
done
