#!/usr/bin/env bash
# The main road walked in a real window under a virtual X display (commands_journey.cpp);
# its screenshots stay in OUTDIR for anyone to look at.
#   commands_journey.sh JOURNEY_PROGRAM OUTDIR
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
[ "$status" = 0 ] || { echo "FAIL: the journey ended with $status"; exit 1; }
for f in 01-empty 02-folder-tree-added 03-editor-merged 04-editor-typed 05-edited 06-preview \
         07-failed-files 08-after-tagging 09-playlist-added 10-manual-lookup 11-manual-found \
         12-after-manual 13-auto-source 14-auto-preview 15-after-auto; do
  size=$(stat -c %s "$OUT/$f.png" 2>/dev/null || echo 0)
  if [ "$size" -lt 2000 ]; then echo "FAIL: $OUT/$f.png missing or blank"; exit 1; fi
done
echo "screenshots in $OUT"
