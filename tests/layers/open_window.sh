#!/usr/bin/env bash
# Fails when a window is opened by hand: made, run through Dialogs::instance().exec and its answer
# dropped. That is what openModal (gui/widgets/Modal.h) does, with the guard that reports what
# the window throws; a window whose answer is read, and the error window itself, stand apart.
#   open_window.sh <gui source folder>
set -euo pipefail
gui=$1
[ -d "$gui" ] || { echo "usage: open_window.sh <gui folder>"; exit 1; }
hits=$(grep -rnE '^[[:space:]]*Dialogs::instance\(\)\.exec\(' "$gui" --include='*.cpp' --include='*.h' \
       | grep -vE "^$gui/widgets/(Modal\.h|Fehler\.cpp):" || true)
if [ -n "$hits" ]; then
    echo "windows opened by hand instead of through openModal:"
    echo "$hits" | sed 's/^/  /'
    exit 1
fi
echo "every window whose answer is not read opens through openModal"
