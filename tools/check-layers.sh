#!/usr/bin/env bash
# Checks that the includes of the source tree point down its layers: every
# folder of src/ includes only its own headers and those of the layers below
# it, the public headers include only each other, app/ (the programs' main
# functions) uses only the program layer and the public headers, and the
# Python module (python/src) only the public headers and its own files.
# Prints each include that breaks the order, then every circle that the
# includes draw between folders; exit status 1 when there is one.
#
#     tools/check-layers.sh [ROOT]
#
# ROOT is the source tree to check (default: the one holding this script).
#
# The public headers come in two kinds. Those that src/api implements
# (brantle/lemmatiser.h, brantle/training.h, brantle/text.h, ...) belong to
# the api layer: only api, the programs above it and the Python module may
# include them. Those that only declare (the error type, the text mode, the
# version) are used by the library's lower layers as well and may be
# included everywhere.
#
# ROOT/tools/layer-exceptions.txt may list includes that break the order
# for now, one "FILE HEADER" a line (# starts a comment); each is reported
# as no longer needed once the file stops including the header, so that the
# list only shrinks.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

# The declarative public headers, open to every layer.
declarative=" brantle/error.h brantle/textMode.h brantle/version.h "

# layer: the layers it may use besides itself, from the bottom up. The
# programs (run) stand above the public API (api) that they use.
lib="tree tree/competition data rules unicode base"
declare -A below=(
    [base]=""
    [unicode]="base"
    [rules]="unicode base"
    [data]="rules unicode base"
    [tree/competition]="rules unicode base"
    [text]="unicode base"
    [tree]="tree/competition data rules unicode base"
    [output]="$lib"
    [lemmatise]="text data rules unicode base"
    [driver]="output $lib lemmatise text"
    [search]="driver output $lib lemmatise text"
    [api]="search driver output $lib lemmatise text"
    [run]="api search driver output $lib lemmatise text"
    [include]="api"
    [app]="run api"
    [python]="api"
)
# Layers whose files include their own folder's files by bare name.
localNames=" app python "

declare -A exception=()
declare -A exceptionUsed=()
if [ -f tools/layer-exceptions.txt ]; then
    while read -r file header _; do
        case "$file" in '' | '#'*) continue ;; esac
        exception["$file $header"]=1
    done < tools/layer-exceptions.txt
fi

# The layer of a file of the tree.
layerOfFile() {
    case "$1" in
        include/*) echo include ;;
        app/*) echo app ;;
        python/src/*) echo python ;;
        src/*) local sub=${1#src/}; echo "${sub%/*}" ;;
    esac
}

broken=0
declare -A edges=()
while IFS= read -r file; do
    layer=$(layerOfFile "$file")
    if [ -z "${below[$layer]+set}" ]; then
        echo "$file: ${file%/*} is not a known layer (add it to tools/check-layers.sh)"
        broken=1
        continue
    fi
    allowed=" $layer ${below[$layer]} "
    while IFS= read -r header; do
        case "$declarative" in *" $header "*) continue ;; esac
        case "$header" in
            brantle/*) used=api ;;
            */*) used=${header%/*} ;;
            *) case "$localNames" in
                   *" $layer "*) continue ;;
                   *) used="" ;;
               esac ;;
        esac
        [ -z "$used" ] || [ "$used" = "$layer" ] || edges["$layer $used"]=1
        case "$allowed" in *" $used "*) continue ;; esac
        if [ -n "${exception["$file $header"]+set}" ]; then
            exceptionUsed["$file $header"]=1
            continue
        fi
        if [ -z "$used" ]; then
            echo "$file includes $header: name its folder"
        else
            echo "$file includes $header: $layer may not use $used"
        fi
        broken=1
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find src include app python/src \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

for entry in "${!exception[@]}"; do
    if [ -z "${exceptionUsed[$entry]+set}" ]; then
        echo "tools/layer-exceptions.txt: \"$entry\" is no longer needed; remove it"
        broken=1
    fi
done

# The folders' include graph, drawn from the includes themselves (the
# exceptions too): tsort names the folders of every circle it finds.
if [ ${#edges[@]} -gt 0 ]; then
    if ! loops=$(printf '%s\n' "${!edges[@]}" | tsort 2>&1 >/dev/null); then
        echo "the includes between folders run in a circle:"
        sed -n 's/^tsort: \([^-].*\)$/  \1/p' <<<"$loops" | grep -v 'input contains a loop' || true
        broken=1
    fi
fi
exit $broken
