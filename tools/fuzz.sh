#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang++ (AddressSanitizer,
# UndefinedBehaviorSanitizer, LeakSanitizer) in build-fuzz/ and runs one.
#
#   tools/fuzz.sh                      build every target, list them
#   tools/fuzz.sh TARGET [OPTION]...   build, then fuzz TARGET
#
# TARGET is a file name of fuzz/ without "Fuzzer.cpp" (wordList, training, tokeniser, modelFile,
# optionFile, ruleFile, meld). OPTIONs go to libFuzzer; without -runs= or
# -max_total_time= the run lasts 60 seconds. -jobs=N -workers=N fuzzes in N
# processes (-runs= then counts per job).
# The seeds are fuzz/corpus/TARGET (read only); what the run adds goes to
# build-fuzz/corpus/TARGET, crashes, leaks and timeouts to
# build-fuzz/crashes/TARGET/, the logs to build-fuzz/logs/TARGET/. At the
# end the script prints the executions (of all jobs), the coverage (edges
# and features of the whole corpus), the corpus size and the number of crash
# files; it fails when there is a crash file.
#
# Reproduce a crash: build-fuzz/fuzz/TARGETFuzzer FILE
# Minimise it:       build-fuzz/fuzz/TARGETFuzzer -minimize_crash=1 -runs=100000 FILE
# Needs clang++ and libFuzzer: tools/setup-debian.sh --fuzz installs them
# (the normal setup does not).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-fuzz
jobs=${FUZZ_BUILD_JOBS:-8}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DBRANTLE_FUZZ=ON -DBRANTLE_TESTS=OFF \
  -DBRANTLE_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g" >/dev/null
cmake --build "$build" -j"$jobs" --target fuzzers >/dev/null

if [ $# -eq 0 ]; then
  for f in fuzz/*Fuzzer.cpp; do
    name=$(basename "$f" Fuzzer.cpp)
    echo "$name: $build/fuzz/${name}Fuzzer"
  done
  exit 0
fi

target=$1
shift
program=$build/fuzz/${target}Fuzzer
if [ ! -x "$program" ]; then
  echo "no fuzz target $target (fuzz/${target}Fuzzer.cpp)" >&2
  exit 1
fi
limit=(-max_total_time=60)
for option in "$@"; do
  case $option in -runs=* | -max_total_time=*) limit=() ;; esac
done

corpus=$build/corpus/$target
crashes=$build/crashes/$target
logs=$build/logs/$target
mkdir -p "$corpus" "$crashes" "$logs"
rm -f "$logs"/*.log
# The targets write a file or a folder per input: in memory they run faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
# Absolute paths throughout: a target may change its current folder. With
# -jobs=N every job writes its own fuzz-<job>.log into the log folder.
# Standard output is closed: the code under test prints help texts there.
status=0
(cd "$logs" && "$program" "$corpus" "$root/fuzz/corpus/$target" -artifact_prefix="$crashes/" \
  -close_fd_mask=1 -print_final_stats=1 "${limit[@]}" "$@") >"$logs/run.log" 2>&1 || status=$?

# Executions of every process; coverage of the whole corpus as one process
# loads it (the same figures in single, -jobs and -fork runs).
# In -jobs runs run.log repeats the job logs.
jobLogs=("$logs"/fuzz-*.log)
[ -e "${jobLogs[0]}" ] || jobLogs=("$logs/run.log")
executions=$(cat "${jobLogs[@]}" | grep -oE 'stat::number_of_executed_units: [0-9]+' |
  awk '{ n += $2 } END { print n + 0 }')
if [ "$executions" -eq 0 ]; then
  executions=$(grep -hoE '^#[0-9]+' "${jobLogs[@]}" | tr -d '#' | sort -n | tail -n 1 || true)
fi
"$program" -runs=0 -close_fd_mask=1 "$corpus" "$root/fuzz/corpus/$target" >"$logs/coverage.txt" 2>&1 || true
inited=$(grep -E 'INITED' "$logs/coverage.txt" | tail -n 1 || true)
field() { grep -oE "$1: [0-9]+" <<<"$inited" | grep -oE '[0-9]+$' || echo "?"; }
found=$(find "$crashes" -type f | wc -l)
echo "target:     $target"
echo "executions: ${executions:-?}"
echo "coverage:   cov $(field cov) ft $(field ft) (whole corpus)"
kept=$(grep -oE 'corp: [0-9]+/[0-9]+[a-zA-Z]*' <<<"$inited" | cut -d' ' -f2 || echo "?")
echo "corpus:     $kept (inputs/size that count) of $(find "$corpus" -type f | wc -l) files in $corpus"
echo "crashes:    $found in $crashes"
echo "logs:       $logs (libFuzzer exit status $status)"
[ "$found" -eq 0 ]
