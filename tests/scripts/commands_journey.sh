#!/usr/bin/env bash
# The main road walked in a real window under a virtual X display (commands_journey.cpp);
# its screenshots stay in OUTDIR for anyone to look at.
#   commands_journey.sh JOURNEY_PROGRAM OUTDIR
set -uo pipefail
PROGRAM="$1"
OUT="$2"
source "$(dirname "$0")/screenkit.sh"
screens_setup "$OUT"
screens_run "the journey" "$PROGRAM" "$OUT"
screens_expect "$OUT" 01-empty 02-folder-tree-added 03-editor-merged 04-editor-typed 05-edited 06-preview \
         07-failed-files 08-after-tagging 09-playlist-added 10-manual-lookup 11-manual-found \
         12-after-manual 13-auto-source 14-auto-preview 15-after-auto
echo "screenshots in $OUT"
