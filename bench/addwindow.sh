#!/bin/bash
# The add of 5,000, 20,000 and 50,000 generated files without a window (fennick-bench add) and
# through the real windows (fennick-window-bench, offscreen), with the peak memory of the
# window run alone.
#   bench/addwindow.sh [BUILD_DIR]   (default: build)
set -e
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-$here/../build}" && pwd)/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
for n in 5000 20000 50000; do
    python3 "$here/genfolders.py" "$work/$n" "$n" > /dev/null
    # A first pass fills the page cache so that every run reads from memory.
    "$bin/fennick-bench" add --time "$work/$n" > /dev/null
    echo "== $n files: without a window"
    "$bin/fennick-bench" add --time "$work/$n" | grep "add job"
    echo "== $n files: in the windows"
    "$bin/fennick-window-bench" "$work/$n" 2>/dev/null | grep "^#"
    /usr/bin/time -f "# peak of the window run alone: %M KB" \
        "$bin/fennick-window-bench" --window-only "$work/$n" 2>&1 >/dev/null | grep "^# peak"
done
