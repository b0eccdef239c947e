#!/usr/bin/env bash
# Screenshots of the options dialog under a virtual X display: one per page and one of a group
# node, in OUTDIR/9pt, 10pt and 11pt, for anyone to look at.  Fails when a page is missing or blank, or when the
# dialog wrote settings.
#   options_screens.sh SHOTS_PROGRAM OUTDIR
set -uo pipefail
PROGRAM="$1"
OUT="$2"
source "$(dirname "$0")/screenkit.sh"
screens_setup "$OUT"
for pt in $SCREENS_POINT_SIZES; do
  dir="$OUT/${pt}pt"
  mkdir -p "$dir"
  SHOTS_POINT_SIZE="$pt" screens_run "the shots program at $pt pt" "$PROGRAM" "$dir"
  shots=("$dir"/*.png)
  [ "${#shots[@]}" = 15 ] || { echo "FAIL: ${#shots[@]} screenshots instead of 15 at $pt pt"; exit 1; }
  screens_not_blank "${shots[@]}"
  screens_no_settings
done
echo "screenshots in $OUT"
