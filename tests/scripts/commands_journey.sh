#!/usr/bin/env bash
# The main road walked in a real window under a virtual X display (commands_journey.cpp);
# its screenshots, at 9, 10 and 11 pt, stay in OUTDIR/9pt, 10pt and 11pt for anyone to look at.
#   commands_journey.sh JOURNEY_PROGRAM OUTDIR
set -uo pipefail
PROGRAM="$1"
OUT="$2"
source "$(dirname "$0")/screenkit.sh"
screens_setup "$OUT"
for pt in $SCREENS_POINT_SIZES; do
  dir="$OUT/${pt}pt"
  mkdir -p "$dir"
  screens_fresh_config
  SHOTS_POINT_SIZE="$pt" screens_run "the journey at $pt pt" "$PROGRAM" "$dir"
  screens_expect "$dir" 01-empty 02-folder-tree-added 03-editor-merged 04-editor-typed 05-edited 06-preview \
           07-failed-files 08-after-tagging 09-playlist-added 10-manual-lookup 11-manual-found \
           12-after-manual 13-auto-source 14-auto-preview 15-after-auto
done
echo "screenshots in $OUT"
