#!/bin/bash
# Times the add job over 10,000 and 50,000 generated files in album folders of 10-15 against
# the plain tag-reading loop (fennick-bench read), with the peak memory of each run.
#   bench/add.sh [BUILD_DIR]   (default: build)
set -e
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-$here/../build}" && pwd)/bin/fennick-bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
for n in 10000 50000; do
    python3 "$here/genfolders.py" "$work/$n" "$n"
    # A first pass fills the page cache so that both runs read from memory.
    "$bin" read --quiet "$work/$n" > /dev/null
    echo "== $n files: tag-reading loop"
    /usr/bin/time -f "peak %M KB, %e s" "$bin" read --quiet "$work/$n"
    echo "== $n files: search and add jobs"
    /usr/bin/time -f "peak %M KB, %e s" "$bin" add --time "$work/$n"
done
