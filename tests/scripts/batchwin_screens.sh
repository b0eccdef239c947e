#!/usr/bin/env bash
# Screenshots of the failed-files window (designed size and larger) and of the structure
# preview with long names, under a virtual X display, at 9, 10 and 11 pt.  They stay in
# OUTDIR/9pt, 10pt and 11pt for anyone to look at.
#   batchwin_screens.sh SHOTS_PROGRAM OUTDIR
set -uo pipefail
PROGRAM="$1"
OUT="$2"
source "$(dirname "$0")/screenkit.sh"
screens_setup "$OUT"
for pt in $SCREENS_POINT_SIZES; do
  dir="$OUT/${pt}pt"
  mkdir -p "$dir"
  SHOTS_POINT_SIZE="$pt" screens_run "the shots program at $pt pt" "$PROGRAM" "$dir"
  screens_expect "$dir" failed failed-larger preview preview-added
done
echo "screenshots in $OUT"
