#!/usr/bin/env bash
# Screenshots of the options dialog under a virtual X display: one per page and one of a group
# node, in OUTDIR, for anyone to look at.  Fails when a page is missing or blank, or when the
# dialog wrote settings.
#   options_screens.sh SHOTS_PROGRAM OUTDIR
set -uo pipefail
PROGRAM="$1"
OUT="$2"
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run missing (./test installs it)"
  exit 77
fi
mkdir -p "$OUT"
rm -f "$OUT"/*.png
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK/config"
export QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS

xvfb-run -a -s "-screen 0 1280x1024x24" "$PROGRAM" "$OUT" >"$WORK/out.log" 2>&1
status=$?
cat "$WORK/out.log"
[ "$status" = 0 ] || { echo "FAIL: the shots program ended with $status"; exit 1; }
count=0
for f in "$OUT"/*.png; do
  size=$(stat -c %s "$f" 2>/dev/null || echo 0)
  if [ "$size" -lt 2000 ]; then echo "FAIL: $f is blank"; exit 1; fi
  count=$((count + 1))
done
[ "$count" = 15 ] || { echo "FAIL: $count screenshots instead of 15"; exit 1; }
if [ -e "$WORK/config/verbeno/options.dat" ]; then
  echo "FAIL: settings were written"; exit 1
fi
echo "screenshots in $OUT"
