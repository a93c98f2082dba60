#!/usr/bin/env bash
# Checks that every subsystem of src/ includes only its own headers, the
# public ones and those of the subsystems below it, so that dependencies
# point down and have no cycles. Prints each include that breaks the order;
# exit status 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# subsystem: the subsystems it may use
declare -A below=(
    [base]=""
    [unicode]="base"
    [rules]="unicode base"
    [data]="rules unicode base"
    [tree/competition]="rules unicode base"
    [text]="unicode base"
    [tree]="tree/competition data rules unicode base"
    [output]="tree tree/competition data rules unicode base"
    [lemmatise]="text data rules unicode base"
    [driver]="output tree tree/competition lemmatise text data rules unicode base"
    [search]="driver output tree tree/competition lemmatise text data rules unicode base"
    [run]="search driver output tree tree/competition lemmatise text data rules unicode base"
    [api]="run search driver output tree tree/competition lemmatise text data rules unicode base"
)

broken=0
while IFS= read -r file; do
    sub=${file#src/}
    sub=${sub%/*}
    allowed=" $sub ${below[$sub]-} "
    if [ -z "${below[$sub]+set}" ]; then
        echo "$file: src/$sub is not a known subsystem (add it to tools/check-layers.sh)"
        broken=1
        continue
    fi
    while IFS= read -r header; do
        dir=${header%/*}
        [ "$dir" = brantle ] && continue  # the public headers
        case "$allowed" in
            *" $dir "*) ;;
            *) echo "$file includes $header: $sub may not use $dir"; broken=1 ;;
        esac
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find src -name '*.h' -o -name '*.cpp' | sort)
exit $broken
