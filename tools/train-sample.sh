#!/usr/bin/env bash
# Sets up, builds and trains rules on the bundled English sample in scratch/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
mkdir -p scratch
cd scratch
../build/brantle -i ../data/en-sample.txt -f sugar -c 2 -o rules -e en
echo
echo "Files written in scratch/:"
ls -l
