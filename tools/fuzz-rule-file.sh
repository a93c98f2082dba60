#!/usr/bin/env bash
# Fuzzes the compact rule file loader and the lemmatiser with libFuzzer
# (needs clang++). Usage: tools/fuzz-rule-file.sh [SECONDS] [libFuzzer options...]
# The corpus starts from rule files made by hand; crashes land in build-fuzz/crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
out=build-fuzz
mkdir -p "$out/corpus"
sources=(src/base/*.cpp src/unicode/*.cpp src/rules/*.cpp src/data/*.cpp src/lemmatise/*.cpp)
clang++ -std=c++20 -O1 -g -Isrc -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  "${sources[@]}" tests/lemmatise/fuzz/ruleFileFuzzer.cpp -o "$out/ruleFileFuzzer"
# Seeds: the root alone, root with two children, two trees one after the other.
printf '\0\0\0\0\t\t\t\n' >"$out/corpus/root"
printf '\0\0\0\0\t\t\t\n\x0c\0\0\0\t\ted\t\n\n\n\0\0\0\0\t\ties\ty\n' >"$out/corpus/two"
printf '\x20\0\0\0\t\t\t\n\x0c\0\0\0\t\ted\t\n\n\n\0\0\0\0\t\ties\ty\n\0\0\0\0\t\t\t\n\0\0\0\0a\tb\tc\td\te\tf\n' \
  >"$out/corpus/merged"
"$out/ruleFileFuzzer" "$out/corpus" -max_total_time="$seconds" -artifact_prefix="$out/crash-" "$@"
