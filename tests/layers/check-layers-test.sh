#!/usr/bin/env bash
# tools/check-layers.sh on small trees of its own: a tree whose includes all
# point down passes, and each planted wrong include, and a circle between
# folders, is found and named.
#
#     tests/layers/check-layers-test.sh CHECK-LAYERS
set -euo pipefail
check=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# A tree with a few layers whose includes are all allowed.
plant() {
    local tree=$1
    mkdir -p "$tree"/{src/base,src/text,src/api,src/run,include/brantle,app,python/src}
    printf '#include "brantle/error.h"\n' > "$tree/src/base/failure.h"
    printf '#include "base/failure.h"\n#include "brantle/textMode.h"\n' > "$tree/src/text/tokeniser.h"
    printf '#include "brantle/text.h"\n#include "text/tokeniser.h"\n' > "$tree/src/api/textApi.cpp"
    printf '#include "brantle/lemmatiser.h"\n' > "$tree/include/brantle/text.h"
    printf '#include "api/caseReading.h"\n#include "brantle/text.h"\n' > "$tree/src/run/command.cpp"
    printf '#include "run/command.h"\n#include "own.h"\n' > "$tree/app/main.cpp"
    printf '#include "brantle/text.h"\n#include "binding.h"\n' > "$tree/python/src/binding.cpp"
}

# expect NAME STATUS TEXT...: the check of tree NAME ends with STATUS and
# prints each TEXT.
expect() {
    local name=$1 status=$2
    shift 2
    local out rc=0
    out=$("$check" "$scratch/$name" 2>&1) || rc=$?
    if [ "$rc" != "$status" ]; then
        echo "$name: exit status $rc, not $status; it printed:"; echo "$out"; failed=1
    fi
    for text in "$@"; do
        if ! grep -qF -- "$text" <<<"$out"; then
            echo "$name: no \"$text\" in:"; echo "$out"; failed=1
        fi
    done
}

plant "$scratch/clean"
expect clean 0

# Each row: a tree, the file planted in it, the line, what the check says.
while IFS='|' read -r name file line said; do
    plant "$scratch/$name"
    printf '%s\n' "$line" >> "$scratch/$name/$file"
    expect "$name" 1 "$said"
done <<'EOF_CASES'
upward|src/base/failure.h|#include "text/tokeniser.h"|src/base/failure.h includes text/tokeniser.h: base may not use text
publicApiBelow|src/text/tokeniser.h|#include "brantle/lemmatiser.h"|src/text/tokeniser.h includes brantle/lemmatiser.h: text may not use api
apiAboveRun|src/api/textApi.cpp|#include "run/command.h"|src/api/textApi.cpp includes run/command.h: api may not use run
publicHeaderIntoSrc|include/brantle/text.h|#include "text/tokeniser.h"|include/brantle/text.h includes text/tokeniser.h: include may not use text
bindingPastApi|python/src/binding.cpp|#include "text/tokeniser.h"|python/src/binding.cpp includes text/tokeniser.h: python may not use text
appPastPrograms|app/main.cpp|#include "base/failure.h"|app/main.cpp includes base/failure.h: app may not use base
bareNameInSrc|src/text/tokeniser.h|#include "casePolicy.h"|src/text/tokeniser.h includes casePolicy.h: name its folder
EOF_CASES

# A folder that no layer names.
plant "$scratch/unknown"
mkdir -p "$scratch/unknown/src/extra"
printf '\n' > "$scratch/unknown/src/extra/new.h"
expect unknown 1 "src/extra/new.h: src/extra is not a known layer"

# A circle: base and text use each other. Both includes break the order, and
# the circle is named.
plant "$scratch/circle"
printf '#include "text/tokeniser.h"\n' >> "$scratch/circle/src/base/failure.h"
expect circle 1 "the includes between folders run in a circle:" "  base" "  text"

# An exception lets its include through; one that nothing needs any more is
# reported.
plant "$scratch/excepted"
printf '#include "base/failure.h"\n' >> "$scratch/excepted/app/main.cpp"
mkdir -p "$scratch/excepted/tools"
printf '# comment\napp/main.cpp base/failure.h\n' > "$scratch/excepted/tools/layer-exceptions.txt"
expect excepted 0
printf 'app/main.cpp text/tokeniser.h\n' >> "$scratch/excepted/tools/layer-exceptions.txt"
expect excepted 1 '"app/main.cpp text/tokeniser.h" is no longer needed'

exit $failed
