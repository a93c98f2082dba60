#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian 12 machine,
# skipping packages that are already there. With --fuzz (or BRANTLE_FUZZ=1
# in the environment) it also installs clang and libFuzzer for tools/fuzz.sh.
set -euo pipefail
# unicode-data: the Unicode tables that tools/make_text_tables.py turns into
# src/unicode/characterClassTable.cpp and lowerCaseTable.cpp (committed, so
# the build does not read them).
# pybind11-dev, python3-pybind11, python3-dev: the Python module brantle, for
# Debian's /usr/bin/python3; python3-dask, python3-distributed: brantle.dask
# and tools/brantle-evaluate --dask. gnuplot-nox: the plots of
# tools/evaluate.sh and tools/brantle-evaluate; python3: tools/brantle-evaluate
# (and its test). help2man: the man pages, made from the programs' --help at
# build time. time: GNU time, for the peak memory in bench/lemmatise.sh.
# python3-pip, python3-setuptools, python3-wheel: pip install . and pip wheel .
# (setup.py, built offline with --no-build-isolation) and the wheel's test;
# python3-venv: the virtual environment that the README installs into.
packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev googletest libbenchmark-dev unicode-data
          pybind11-dev python3-pybind11 python3-dev python3-dask python3-distributed gnuplot-nox python3 help2man
          time python3-pip python3-setuptools python3-wheel python3-venv)
# Only for fuzzing: clang++ and its libFuzzer and sanitizer runtimes.
fuzz_packages=(clang libclang-rt-14-dev)
if [ "${1:-}" = "--fuzz" ] || [ "${BRANTLE_FUZZ:-0}" = "1" ]; then
  packages+=("${fuzz_packages[@]}")
fi
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
