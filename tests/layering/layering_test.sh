#!/bin/bash
# The source tree keeps the layers of cmake/Layers.cmake; a copy of a folder with one include
# across them is refused, naming the file and the include.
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
mkdir -p "$tree/src/reports" "$tree/src/data"
printf '#include "common/result.h"\n' > "$tree/src/data/fine.h"
printf '#include "data/table.h"\n#include "modules/relay_module.h"\n' > "$tree/src/reports/wrong.cpp"
if output=$("$cmake_command" -DROOT="$tree" -P "$check" 2>&1); then
    echo "FAIL: an include of modules from reports was not refused"
    exit 1
fi
expected='src/reports/wrong.cpp: #include "modules/relay_module.h" (reports may not include modules)'
if ! grep -qF "$expected" <<<"$output"; then
    echo "FAIL: the refusal does not name the file and the include:"
    echo "$output"
    exit 1
fi
if grep -q "fine.h\|data/table.h" <<<"$output"; then
    echo "FAIL: an include within the layers was named:"
    echo "$output"
    exit 1
fi
echo "ok"
