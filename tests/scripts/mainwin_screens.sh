#!/usr/bin/env bash
# Screenshots of the main window under a virtual X display: empty, with a few hundred files
# listed, and at its smallest size; once over a fixture list (OUTDIR) and once with generated
# MP3 files searched and added by the jobs (OUTDIR/jobs); at 9, 10 and 11 pt, each in its own
# folder (OUTDIR/9pt, OUTDIR/9pt/jobs, ...); and once on a laptop's 1366x768 screen at 120 dpi
# (OUTDIR/laptop-120dpi).  They stay there for anyone to look at.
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
# A laptop's screen at a larger font (Qt at 120 dpi): the main window's design is taller than
# the screen, and its first size must keep within the screen's free area (the shots program
# fails when it does not).  Offscreen, a configuration file gives that screen.
dir="$OUT/laptop-120dpi"
mkdir -p "$dir"
rm -f "$dir"/*.png
if [ "$SCREENS_PLATFORM" = offscreen ]; then
  QT_QPA_PLATFORM="offscreen:configfile=$(cd "$(dirname "$0")/../support/screens" && pwd)/laptop-1366x768-120dpi.json" \
    screens_run "the shots program (1366x768, 120 dpi)" "$PROGRAM" "$dir" "$COUNT"
else
  VIRTUAL_SCREEN=1366x768 QT_FONT_DPI=120 \
    screens_run "the shots program (1366x768, 120 dpi)" "$PROGRAM" "$dir" "$COUNT"
fi
screens_expect "$dir" empty listed narrow
screens_no_settings
echo "screenshots in $OUT"
