#!/usr/bin/env bash
# Screenshots of the main window's dialogs under a virtual X display with an empty
# configuration folder (so the first-start wizard opens): each window is saved to OUTDIR,
# none may be blank, and the normal close at the end must write options.dat with the
# wizard's destination folder and the first start switched off.
#   windows_screens.sh SHOTS_PROGRAM OUTDIR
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
DEST="$WORK/My Music"

xvfb-run -a -s "-screen 0 1280x1024x24" "$PROGRAM" "$OUT" "$DEST" >"$WORK/out.log" 2>&1
status=$?
cat "$WORK/out.log"
[ "$status" = 0 ] || { echo "FAIL: the shots program ended with $status"; exit 1; }
for f in wizard-0-welcome wizard-1-file-names wizard-2-destination wizard-3-add parse \
         various-artists about file-info; do
  size=$(stat -c %s "$OUT/$f.png" 2>/dev/null || echo 0)
  if [ "$size" -lt 2000 ]; then echo "FAIL: $OUT/$f.png missing or blank"; exit 1; fi
done
[ -d "$DEST" ] || { echo "FAIL: the wizard did not make the destination folder"; exit 1; }
OPTIONS="$XDG_CONFIG_HOME/verbeno/options.dat"
[ -f "$OPTIONS" ] || { echo "FAIL: the normal close wrote no options.dat"; exit 1; }
grep -q "\"\[j1\]\"" "$OPTIONS" && tr -d '\r' <"$OPTIONS" | grep -A1 -x '"\[j1\]"' | grep -qx '#FALSE#' \
  || { echo "FAIL: options.dat does not switch the first start off"; exit 1; }
tr -d '\r' <"$OPTIONS" | grep -A1 -x '"\[f3\]"' | grep -qxF "\"$DEST/\"" \
  || { echo "FAIL: options.dat lacks the wizard's destination folder"; exit 1; }
echo "screenshots in $OUT"
