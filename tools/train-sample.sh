#!/usr/bin/env bash
# Sets up, builds and trains rules on the bundled English sample in scratch/,
# then lemmatises a German and an English sentence with the bundled models.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
mkdir -p scratch
cd scratch
# The induction's warnings (candidates used up at a node) go to messages.txt.
../build/brantle -i ../data/en-sample.txt -f sugar -c 2 -o rules -e en 2>messages.txt
echo
for c in 0 1 2; do
  echo "cutoff $c: $(head -n 1 numberOfRules_$c.txt) rules in rules$c"
done
echo "Files written in scratch/:"
ls -l
echo
echo "With the bundled models (brantle-lemmatise --lang de|en --text), token and lemmas:"
cd ..
echo "Es gibt viele Häuser in der Stadt. Die Kinder spielten im Garten." | build/brantle-lemmatise --lang de --text
echo
echo "The children were running and the mice ran away." | build/brantle-lemmatise --lang en --text
