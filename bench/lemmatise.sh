#!/usr/bin/env bash
# Measures brantle-lemmatise: the time to load a rule file, words per second
# and peak memory, on one thread and with -j 2, 4 and 8, for one or more
# builds side by side (their runs take turns, so a busy machine slows all of
# them alike).
#
#   bench/lemmatise.sh [-n RUNS] [-r REPEAT] [-j "1 2 4 8"] -w WORDS -R RULES [-w WORDS] [-R RULES]... BINARY...
#
# Each rule file is measured on the words of the -w before it. WORDS holds
# one word per line; it is read REPEAT times over (default 1) so that a run
# lasts long enough to be timed. Each figure is the median of RUNS
# runs (default 5). Words per second leave the load time out: (words) /
# (median time of a run - median time of a run on no words); words per
# CPU second likewise divide by the processor time (user and system) that
# the words took, which a busy machine disturbs less (with -j N it adds up
# the threads' time); "with load" divides the words by the median time of
# the whole run. A build whose brantle-lemmatise has no -j is measured on
# one thread only.
#
# Rule files as used for the figures in the project's notes, made by the
# trainer from the word lists in ../shared/data (rules0 is the first file of
# the run, the one for all words):
#   mkdir ru && cd ru && brantle -i ../../shared/data/ru-hunspell.txt -f sugar -c 2 -o rules -e xx
#   cut -f1 ../../shared/data/ru-hunspell.txt > forms
#   bench/lemmatise.sh -w ru/forms -R ru/rules0 build/brantle-lemmatise
# (likewise de with de-hunspell.txt). The forms are every line's full form,
# repeats of homographs included.
#
# Needs GNU time (/usr/bin/time, Debian package time) for the peak memory.
set -euo pipefail

runs=5
repeat=1
jobs="1 2 4 8"
words=""
rules=()
wordFiles=()
while getopts "n:r:j:w:R:" option; do
  case $option in
    n) runs=$OPTARG ;;
    r) repeat=$OPTARG ;;
    j) jobs=$OPTARG ;;
    w) words=$OPTARG ;;
    R) rules+=("$OPTARG"); wordFiles+=("$words") ;;
    *) exit 1 ;;
  esac
done
shift $((OPTIND - 1))
if [ ${#rules[@]} -eq 0 ] || [ -z "${wordFiles[0]}" ] || [ $# -eq 0 ]; then
  sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'
  exit 1
fi
binaries=("$@")
for b in "${binaries[@]}"; do
  [ -x "$b" ] || { echo "not a program: $b" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time)" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One run: prints "nanoseconds peak-kilobytes cpu-seconds".
timed() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f "%M %U %S" -o "$scratch/memory" "$@" > /dev/null
  end=$(date +%s%N)
  echo "$((end - start)) $(tail -n 1 "$scratch/memory" | awk '{ print $1, $2 + $3 }')"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

hasJobs() { "$1" --help | grep -q -- '--jobs'; }

for n in "${!rules[@]}"; do
  r=${rules[$n]}
  input=$scratch/words
  for ((k = 0; k < repeat; ++k)); do cat "${wordFiles[$n]}"; done > "$input"
  count=$(wc -l < "$input")
  printf 'rules: %s, words: %s (%s x %s), runs: %s\n' "$r" "$count" "${wordFiles[$n]}" "$repeat" "$runs"
  printf '  %-40s %8s %12s %14s %14s %9s\n' "build, threads" "load ms" "words/s" "words/cpu-s" "with load" "peak MB"
  # The load: runs on no words.
  declare -A load=() loadCpu=()
  for ((k = 0; k < runs; ++k)); do
    for i in "${!binaries[@]}"; do
      timed "${binaries[$i]}" "$r" /dev/null >> "$scratch/load.$i"
    done
  done
  for i in "${!binaries[@]}"; do
    load[$i]=$(cut -d' ' -f1 "$scratch/load.$i" | median)
    loadCpu[$i]=$(cut -d' ' -f3 "$scratch/load.$i" | median)
    rm "$scratch/load.$i"
  done
  for j in $jobs; do
    for ((k = 0; k < runs; ++k)); do
      for i in "${!binaries[@]}"; do
        b=${binaries[$i]}
        if [ "$j" = 1 ]; then
          timed "$b" "$r" "$input" >> "$scratch/run.$i.$j"
        elif hasJobs "$b"; then
          timed "$b" -j "$j" "$r" "$input" >> "$scratch/run.$i.$j"
        fi
      done
    done
    for i in "${!binaries[@]}"; do
      [ -s "$scratch/run.$i.$j" ] || continue
      ns=$(cut -d' ' -f1 "$scratch/run.$i.$j" | median)
      kb=$(cut -d' ' -f2 "$scratch/run.$i.$j" | median)
      cpu=$(cut -d' ' -f3 "$scratch/run.$i.$j" | median)
      awk -v name="${binaries[$i]}" -v j="$j" -v ns="$ns" -v load="${load[$i]}" -v n="$count" -v kb="$kb" \
          -v cpu="$cpu" -v loadCpu="${loadCpu[$i]}" 'BEGIN {
        work = ns - load; if (work < 1) work = 1
        busy = cpu - loadCpu; if (busy < 0.01) busy = 0.01
        printf "  %-40s %8.1f %12.0f %14.0f %14.0f %9.1f\n", substr(name, length(name) > 34 ? length(name) - 33 : 1) " -j " j,
               load / 1e6, n / (work / 1e9), n / busy, n / (ns / 1e9), kb / 1024 }'
      rm "$scratch/run.$i.$j"
    done
  done
  unset load loadCpu
done
