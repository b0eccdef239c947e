#!/usr/bin/env bash
# Screenshots of the failed-files window (designed size and larger) and of the structure
# preview with long names, under a virtual X display.  They stay in OUTDIR for anyone to look at.
#   batchwin_screens.sh SHOTS_PROGRAM OUTDIR
set -uo pipefail
PROGRAM="$1"
OUT="$2"
source "$(dirname "$0")/screenkit.sh"
screens_setup "$OUT"
screens_run "the shots program" "$PROGRAM" "$OUT"
screens_expect "$OUT" failed failed-larger preview preview-added
echo "screenshots in $OUT"
