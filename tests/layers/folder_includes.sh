#!/usr/bin/env bash
# Fails when a source in the folder includes one of our headers outside the given folders: a
# folder inside a library that includes one above it closes a circle, which the include roots
# cannot see (both sit under the same root).
#   folder_includes.sh <folder> <allowed header folder>...   e.g. src/base/core base/core base/util
set -euo pipefail
folder=$1
shift
[ -d "$folder" ] || { echo "no folder $folder"; exit 1; }
allowed=$(printf '%s/\n' "$@")
hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](base|gui|pdf)/' "$folder" \
       | while IFS= read -r line; do
             header=$(echo "$line" | sed -E 's/.*include[[:space:]]*["<]([^">]+)[">].*/\1/')
             ok=0
             while IFS= read -r prefix; do
                 [ -n "$prefix" ] && [[ $header == "$prefix"* ]] && ok=1
             done <<< "$allowed"
             [ $ok -eq 1 ] || echo "$line"
         done)
if [ -n "$hits" ]; then
    echo "$folder includes headers outside $*:"
    echo "$hits" | sed 's/^/  /'
    exit 1
fi
echo "$folder includes nothing outside $*"
