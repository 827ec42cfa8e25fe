#!/usr/bin/env bash
# Fails when a source in the folder includes one of our headers outside the given folders: a
# folder inside a library that includes one above it closes a circle, which the include roots
# cannot see (both sit under the same root).
#   folder_includes.sh <folder> <allowed header folder or header>...
#   e.g. src/base/core base/core base/util, or src/gui/mail gui/mail gui/widgets gui/core/MainWindow.h base pdf
set -euo pipefail
folder=$1
shift
[ -d "$folder" ] || { echo "no folder $folder"; exit 1; }
# A folder allows every header below it; a header (".h") allows itself alone.
allowed=$(for a in "$@"; do case $a in *.h) echo "$a" ;; *) echo "$a/" ;; esac; done)
hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](base|gui|pdf)/' "$folder" \
       | while IFS= read -r line; do
             header=$(echo "$line" | sed -E 's/.*include[[:space:]]*["<]([^">]+)[">].*/\1/')
             ok=0
             while IFS= read -r prefix; do
                 case $prefix in
                     '') ;;
                     *.h) [[ $header == "$prefix" ]] && ok=1 ;;
                     *) [[ $header == "$prefix"* ]] && ok=1 ;;
                 esac
             done <<< "$allowed"
             [ $ok -eq 1 ] || echo "$line"
         done)
if [ -n "$hits" ]; then
    echo "$folder includes headers outside $*:"
    echo "$hits" | sed 's/^/  /'
    exit 1
fi
echo "$folder includes nothing outside $*"
