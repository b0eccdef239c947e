#!/usr/bin/env bash
# Screenshots of the options dialog under a virtual X display: one per page and one of a group
# node, in OUTDIR, for anyone to look at.  Fails when a page is missing or blank, or when the
# dialog wrote settings.
#   options_screens.sh SHOTS_PROGRAM OUTDIR
set -uo pipefail
PROGRAM="$1"
OUT="$2"
source "$(dirname "$0")/screenkit.sh"
screens_setup "$OUT"
screens_run "the shots program" "$PROGRAM" "$OUT"
shots=("$OUT"/*.png)
[ "${#shots[@]}" = 15 ] || { echo "FAIL: ${#shots[@]} screenshots instead of 15"; exit 1; }
screens_not_blank "${shots[@]}"
screens_no_settings
echo "screenshots in $OUT"
