#!/bin/bash
# The add of 5,000, 20,000 and 50,000 generated files without a window (fennick-bench add) and
# through the real windows (fennick-window-bench), with the peak memory of the window run
# alone.  The windows run offscreen and on a virtual X display (Xvfb, the xcb platform): a real
# display gives the windows focus, exposure and painting that offscreen leaves out, and a stall
# can show on one and not on the other.
#   bench/addwindow.sh [--offscreen | --display] [BUILD_DIR]   (default: both ways; build)
set -e
here=$(cd "$(dirname "$0")" && pwd)
platforms="offscreen xcb"
case "$1" in
    --offscreen) platforms=offscreen; shift ;;
    --display) platforms=xcb; shift ;;
esac
bin=$(cd "${1:-$here/../build}" && pwd)/bin
source "$here/../tests/scripts/xdisplay.sh"
if [[ $platforms == *xcb* ]] && ! have_virtual_display; then
    if [ "$platforms" = xcb ]; then
        echo "Xvfb is missing: no virtual display to run the windows on" >&2
        exit 1
    fi
    echo "Xvfb is missing: the windows run offscreen only" >&2
    platforms=offscreen
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# As in the other scripts that open windows on a virtual display: no desktop session bus.
unset DBUS_SESSION_BUS_ADDRESS

# window_run PLATFORM COMMAND...: COMMAND with its windows on PLATFORM.
window_run() {
    local platform="$1"
    shift
    if [ "$platform" = xcb ]; then
        QT_QPA_PLATFORM=xcb on_virtual_display "$@"
    else
        QT_QPA_PLATFORM=offscreen "$@"
    fi
}

for n in 5000 20000 50000; do
    python3 "$here/genfolders.py" "$work/$n" "$n" > /dev/null
    # A first pass fills the page cache so that every run reads from memory.
    "$bin/fennick-bench" add --time "$work/$n" > /dev/null
    echo "== $n files: without a window"
    "$bin/fennick-bench" add --time "$work/$n" | grep "add job"
    for platform in $platforms; do
        echo "== $n files: in the windows ($platform)"
        window_run "$platform" "$bin/fennick-window-bench" "$work/$n" 2>/dev/null | grep "^#"
        window_run "$platform" /usr/bin/time -f "# peak of the window run alone: %M KB" \
            "$bin/fennick-window-bench" --window-only "$work/$n" 2>&1 >/dev/null | grep "^# peak"
    done
done
