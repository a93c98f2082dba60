#!/usr/bin/env bash
# Builds the wheel of the source tree offline (pip wheel --no-build-isolation
# --no-index, from a copy of the tracked files with stand-in models trained
# from the bundled sample), installs it with pip install --no-index --target
# into a fresh folder and, from another folder, imports brantle there, loads
# the model and runs the console script. Exit status 77 (skipped) when pip,
# setuptools or wheel are missing for the interpreter.
#
#     run-wheel-test.sh PYTHON SOURCE_DIR BRANTLE_TRAIN
set -euo pipefail
python=$1 source=$2 train=$3

for module in pip setuptools wheel; do
    if ! "$python" -c "import $module" 2>/dev/null; then
        echo "skipped: $python cannot import $module (Debian: python3-pip, python3-setuptools, python3-wheel)"
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/brantle-wheel-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/src" "$work/wheels" "$work/elsewhere"
# The project's files as they are in the working tree (no build folders, no models).
if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$source" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 sh -c 'for f; do [ -e "$f" ] && cp --parents "$f" "$0"; done' "$work/src")
else
    (cd "$source" && tar --exclude='./build*' --exclude=./scratch -cf - .) | tar -C "$work/src" -xf -
fi
rm -rf "$work/src/models"
mkdir "$work/src/models"
"$train" -q -c 0 --name en -o "$work/src/models" "$source/data/en-sample.txt"
mv "$work/src/models/en0" "$work/src/models/en.model"
printf 'en\tbundled English sample\ttraining pairs 100.00%%\n' > "$work/src/models/index.tsv"
printf '# en\nA stand-in trained on the bundled sample.\n' > "$work/src/models/en.md"

start=$(date +%s.%N)
(cd "$work/src" && "$python" -m pip wheel --no-build-isolation --no-deps --no-index -q -w "$work/wheels" .)
built=$(date +%s.%N)
wheel=$(ls "$work/wheels"/brantle-*.whl)
"$python" -m pip install --no-index -q --target "$work/target" "$wheel"
installed=$(date +%s.%N)
"$python" -c "import sys; a, b, c = map(float, sys.argv[1:]); print('pip wheel: %.1f s, pip install --target: %.1f s' % (b - a, c - b))" \
    "$start" "$built" "$installed"

cd "$work/elsewhere"
env -u BRANTLE_MODELS PYTHONPATH="$work/target" "$python" - "$work/target" <<'PYTHON'
import os, sys
import brantle
target = sys.argv[1]
assert os.path.dirname(brantle.__file__) == os.path.join(target, "brantle"), brantle.__file__
models = brantle.models()
assert [(m.code, m.source) for m in models] == [("en", "bundled English sample")], models
assert models[0].path == os.path.join(target, "brantle", "models", "en.model"), models[0].path
lemmatiser = brantle.load("en")
assert lemmatiser.lemmatise("studies") == ["study"], lemmatiser.lemmatise("studies")
assert [t.lemma for t in lemmatiser.tokens("The dogs barked.")] == ["the", "dog", "bark", "."]
for name in ("py.typed", "_brantle.pyi", os.path.join("models", "en.md")):
    assert os.path.isfile(os.path.join(target, "brantle", name)), name
print("imported from", target, "; models:", [m.code for m in models])
PYTHON
out=$(echo walked | env -u BRANTLE_MODELS PYTHONPATH="$work/target" "$work/target/bin/brantle-lemmas" --lang en)
[ "$out" = "$(printf 'walked\twalk')" ] || { echo "brantle-lemmas gave: $out"; exit 1; }
echo "wheel $(basename "$wheel") works from a folder of its own"
