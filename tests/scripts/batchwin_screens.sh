#!/usr/bin/env bash
# Screenshots of the failed-files window (designed size and larger) and of the structure
# preview with long names, under a virtual X display.  They stay in OUTDIR for anyone to look at.
#   batchwin_screens.sh SHOTS_PROGRAM OUTDIR
set -uo pipefail
PROGRAM="$1"
OUT="$2"
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run missing (./test installs it)"
  exit 77
fi
mkdir -p "$OUT"
rm -f "$OUT"/failed.png "$OUT"/failed-larger.png "$OUT"/preview.png "$OUT"/preview-added.png
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK/config"
export QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS
xvfb-run -a -s "-screen 0 1280x1024x24" "$PROGRAM" "$OUT" >"$WORK/out.log" 2>&1
status=$?
cat "$WORK/out.log"
[ "$status" = 0 ] || { echo "FAIL: the shots program ended with $status"; exit 1; }
for f in failed failed-larger preview preview-added; do
  size=$(stat -c %s "$OUT/$f.png" 2>/dev/null || echo 0)
  if [ "$size" -lt 2000 ]; then echo "FAIL: $OUT/$f.png missing or blank"; exit 1; fi
done
echo "screenshots in $OUT"
