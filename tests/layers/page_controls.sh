#!/usr/bin/env bash
# Fails when a tab page hands out one of its controls (a public member or function that gives a
# pointer) that the main window's key table does not bind: a page keeps its widgets to itself
# but for the entry points the key table gives to the main menu.
#   page_controls.sh <gui source folder> <key table source>
set -euo pipefail
gui=$1
keys=$2
[ -d "$gui" ] && [ -f "$keys" ] || { echo "usage: page_controls.sh <gui folder> <key table>"; exit 1; }
pages=$(grep -rlE '^class [A-Za-z0-9_]+Page : public QWidget' "$gui" --include='*.h' | sort)
[ -n "$pages" ] || { echo "no page found under $gui"; exit 1; }
bad=
for header in $pages; do
    handed=$(awk '
        /^class [A-Za-z0-9_]+Page : public QWidget/ { inside = 1; open = 0; next }
        inside && /^};/ { inside = 0 }
        !inside { next }
        /^[[:space:]]*public:/ { open = 1; next }
        /^[[:space:]]*(private|protected|signals|public slots|private slots|protected slots|Q_SIGNALS):/ { open = 0; next }
        open && match($0, /^[[:space:]]*(static[[:space:]]+)?(const[[:space:]]+)?[A-Za-z0-9_:<>]+[[:space:]]*\*[[:space:]]*[A-Za-z0-9_]+[[:space:]]*[(=;{]/) {
            s = substr($0, RSTART, RLENGTH)
            sub(/[[:space:]]*[(=;{]$/, "", s)
            sub(/.*[*[:space:]]/, "", s)
            print s
        }' "$header")
    for name in $handed; do
        grep -qE "(->|\.)$name\(" "$keys" || bad+="  ${header#"$gui"/}: $name"$'\n'
    done
done
if [ -n "$bad" ]; then
    echo "pages hand out controls that the key table ($keys) does not bind:"
    printf '%s' "$bad"
    exit 1
fi
echo "every control a page hands out is bound in $keys"
