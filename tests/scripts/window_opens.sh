#!/usr/bin/env bash
# Starts Fennick on a virtual X display with an empty configuration folder and checks that
# its main window appears and that nothing bad is printed.  Ending it by a signal is not a
# normal close, so it must leave the configuration folder as it was.
#   window_opens.sh PROGRAM
set -uo pipefail
source "$(dirname "$0")/xdisplay.sh"
PROGRAM="$1"
if ! have_virtual_display || ! command -v xwininfo >/dev/null; then
  echo "Xvfb or xwininfo missing (./test installs them)"
  exit 77
fi
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK/config"
export QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS

on_virtual_display bash -c '
  "$1" >"$2/out.log" 2>&1 &
  pid=$!
  found=0
  for _ in $(seq 1 100); do
    if xwininfo -root -tree 2>/dev/null | grep -q "\"Verbeno\""; then found=1; break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  sleep 1
  alive=0
  kill -0 "$pid" 2>/dev/null && alive=1
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "$found $alive" >"$2/result"
' _ "$PROGRAM" "$WORK"

read -r found alive <"$WORK/result" || { echo "FAIL: no result from the display"; exit 1; }
status=0
if [ "$found" != 1 ]; then echo "FAIL: no window titled Verbeno appeared"; status=1; fi
if [ "$alive" != 1 ]; then echo "FAIL: the program ended by itself"; status=1; fi
if grep -qiE "could not|cannot|error|fatal|abort" "$WORK/out.log"; then
  echo "FAIL: the program printed:"; status=1
fi
cat "$WORK/out.log"
if [ -e "$WORK/config/verbeno/options.dat" ] || [ -e "$WORK/config/verbeno/columns.dat" ]; then
  echo "FAIL: settings were written without a normal close"; status=1
fi
[ "$status" = 0 ] && echo "main window opened"
exit "$status"
