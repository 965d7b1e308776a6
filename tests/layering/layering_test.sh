#!/bin/bash
# The source tree keeps the layers of cmake/Layers.cmake; in a tree with, in every folder of the
# rules, one include across them, each one is refused, naming the file and the include; so are
# an include without its folder from elsewhere and a relative path.
set -u
cmake_command=$1
root=$2
check=$root/cmake/CheckLayers.cmake

if ! "$cmake_command" -DROOT="$root" -P "$check"; then
    echo "FAIL: the source tree crosses its layers"
    exit 1
fi

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/cmake"
cp "$root/cmake/Layers.cmake" "$check" "$tree/cmake/"
printf 'include(%s)\nforeach(f IN LISTS ZVR_LAYER_FOLDERS)\nmessage(NOTICE "${f}")\nendforeach()\n' \
    "$tree/cmake/Layers.cmake" > "$tree/folders.cmake"
folders=$("$cmake_command" -P "$tree/folders.cmake" 2>&1)
if [ "$(wc -l <<<"$folders")" -lt 20 ]; then
    echo "FAIL: the folders of the rules were not read: $folders"
    exit 1
fi
path_of() { case $1 in tools/*) echo "$tree/$1" ;; *) echo "$tree/src/$1" ;; esac; }
declare -A expected
for folder in $folders; do
    dir=$(path_of "$folder")
    mkdir -p "$dir"
    # Every folder may include common; none but the program may include the program, and no
    # folder of src/ a tool.
    case $folder in
        app | tools/demo) wrong=tools/zvr-sim/virtual_bus.h ;;
        *) wrong=app/main_form.h ;;
    esac
    printf '#include "common/result.h"\n#include "own.h"\n#include "%s"\n' "$wrong" > "$dir/wrong.cpp"
    printf '\n' > "$dir/own.h"
    file=${dir#"$tree/"}/wrong.cpp
    expected[$file]="$file: #include \"$wrong\" ($folder may not include ${wrong%/*})"
done
printf '#include "table.h"\n' > "$tree/src/reports/bare.cpp"
printf '#include "../data/table.h"\n' > "$tree/src/reports/relative.cpp"
expected[bare]='src/reports/bare.cpp: #include "table.h" (not in reports: name its folder)'
expected[relative]='src/reports/relative.cpp: #include "../data/table.h" (a relative path'

if output=$("$cmake_command" -DROOT="$tree" -P "$tree/cmake/CheckLayers.cmake" 2>&1); then
    echo "FAIL: no include across the layers was refused"
    exit 1
fi
status=0
for key in "${!expected[@]}"; do
    if ! grep -qF "${expected[$key]}" <<<"$output"; then
        echo "FAIL: not refused as expected: ${expected[$key]}"
        status=1
    fi
done
if grep -q "common/result.h\|own.h\"" <<<"$output"; then
    echo "FAIL: an include within the layers was named:"
    status=1
fi
[ $status = 0 ] || { echo "$output"; exit 1; }
echo "ok"
