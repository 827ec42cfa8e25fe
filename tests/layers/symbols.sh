#!/usr/bin/env bash
# Fails when a library archive needs a symbol that one of the given shared libraries defines:
# the layer's code calls into a library its layer may not use. An include can slip through the
# include roots (Qt's headers share one folder); a call cannot slip through this.
#   symbols.sh <archive> <shared library>...
set -euo pipefail
archive=$1
shift
needed=$(nm -u --without-symbol-versions "$archive" | awk 'NF == 2 && $1 == "U" { print $2 }' | sort -u)
[ -n "$needed" ] || { echo "no undefined symbols read from $archive"; exit 1; }
status=0
for lib in "$@"; do
    defined=$(nm -D --defined-only --without-symbol-versions "$lib" | awk 'NF == 3 && $2 != "A" { print $3 }' | sort -u)
    [ -n "$defined" ] || { echo "no symbols read from $lib"; exit 1; }
    hits=$(comm -12 <(echo "$needed") <(echo "$defined"))
    if [ -n "$hits" ]; then
        echo "$(basename "$archive") needs $(echo "$hits" | wc -l) symbol(s) of $(basename "$lib"):"
        echo "$hits" | head -20 | c++filt | sed 's/^/  /'
        status=1
    fi
done
[ $status -eq 0 ] && echo "$(basename "$archive") needs nothing of: $(for l in "$@"; do basename "$l"; done | tr '\n' ' ')"
exit $status
