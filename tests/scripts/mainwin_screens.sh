#!/usr/bin/env bash
# Screenshots of the main window under a virtual X display: empty, with a few hundred files
# listed, and at its smallest size; once over a fixture list (OUTDIR) and once with generated
# MP3 files searched and added by the jobs (OUTDIR/jobs); at 9, 10 and 11 pt, each in its own
# folder (OUTDIR/9pt, OUTDIR/9pt/jobs, ...).  They stay there for anyone to look at.
#   mainwin_screens.sh SHOTS_PROGRAM OUTDIR [FILECOUNT]
set -uo pipefail
PROGRAM="$1"
OUT="$2"
COUNT="${3:-300}"
source "$(dirname "$0")/screenkit.sh"
screens_setup "$OUT" "$OUT/jobs"

for pt in $SCREENS_POINT_SIZES; do
  for run in fixture jobs; do
    if [ "$run" = jobs ]; then dir="$OUT/${pt}pt/jobs"; extra=--jobs; else dir="$OUT/${pt}pt"; extra=; fi
    mkdir -p "$dir"
    rm -f "$dir"/*.png
    SHOTS_POINT_SIZE="$pt" screens_run "the shots program ($run, $pt pt)" "$PROGRAM" "$dir" "$COUNT" $extra
    screens_expect "$dir" empty listed narrow
  done
  grep -q "$COUNT files found, $COUNT listed" "$WORK/out.log" || { echo "FAIL: the jobs did not list every file"; exit 1; }
  screens_no_settings
done
echo "screenshots in $OUT"
