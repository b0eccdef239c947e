#!/usr/bin/env bash
# Screenshots of the main window's dialogs under a virtual X display with an empty
# configuration folder (so the first-start wizard opens): each window is saved to OUTDIR,
# none may be blank, and the normal close at the end must write options.dat with the
# wizard's destination folder and the first start switched off.  At 9, 10 and 11 pt.
#   windows_screens.sh SHOTS_PROGRAM OUTDIR
set -uo pipefail
PROGRAM="$1"
OUT="$2"
source "$(dirname "$0")/screenkit.sh"
screens_setup "$OUT"
for pt in $SCREENS_POINT_SIZES; do
  dir="$OUT/${pt}pt"
  mkdir -p "$dir"
  screens_fresh_config
  DEST="$WORK/My Music $pt"
  SHOTS_POINT_SIZE="$pt" screens_run "the shots program at $pt pt" "$PROGRAM" "$dir" "$DEST"
  screens_expect "$dir" wizard-0-welcome wizard-1-file-names wizard-2-destination wizard-3-add parse \
           various-artists about file-info contribute cddb-choice progress-add
  [ -d "$DEST" ] || { echo "FAIL: the wizard did not make the destination folder"; exit 1; }
  OPTIONS="$XDG_CONFIG_HOME/verbeno/options.dat"
  [ -f "$OPTIONS" ] || { echo "FAIL: the normal close wrote no options.dat"; exit 1; }
  grep -q "\"\[j1\]\"" "$OPTIONS" && tr -d '\r' <"$OPTIONS" | grep -A1 -x '"\[j1\]"' | grep -qx '#FALSE#' \
    || { echo "FAIL: options.dat does not switch the first start off"; exit 1; }
  tr -d '\r' <"$OPTIONS" | grep -A1 -x '"\[f3\]"' | grep -qxF "\"$DEST/\"" \
    || { echo "FAIL: options.dat lacks the wizard's destination folder"; exit 1; }
done
echo "screenshots in $OUT"
