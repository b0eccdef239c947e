#!/usr/bin/env bash
# Screenshots of the main window under a virtual X display: empty, with a few hundred files
# listed, and at its smallest size; once over a fixture list (OUTDIR) and once with generated
# MP3 files searched and added by the jobs (OUTDIR/jobs).  They stay there for anyone to look at.
#   mainwin_screens.sh SHOTS_PROGRAM OUTDIR [FILECOUNT]
set -uo pipefail
PROGRAM="$1"
OUT="$2"
COUNT="${3:-300}"
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run missing (./test installs it)"
  exit 77
fi
mkdir -p "$OUT/jobs"
rm -f "$OUT"/*.png "$OUT"/jobs/*.png
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK/config"
export QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS

for run in fixture jobs; do
  if [ "$run" = jobs ]; then dir="$OUT/jobs"; extra=--jobs; else dir="$OUT"; extra=; fi
  xvfb-run -a -s "-screen 0 1280x1024x24" "$PROGRAM" "$dir" "$COUNT" $extra >"$WORK/out.log" 2>&1
  status=$?
  cat "$WORK/out.log"
  [ "$status" = 0 ] || { echo "FAIL: the shots program ($run) ended with $status"; exit 1; }
  for f in empty listed narrow; do
    size=$(stat -c %s "$dir/$f.png" 2>/dev/null || echo 0)
    if [ "$size" -lt 2000 ]; then echo "FAIL: $dir/$f.png missing or blank"; exit 1; fi
  done
done
grep -q "$COUNT files found, $COUNT listed" "$WORK/out.log" || { echo "FAIL: the jobs did not list every file"; exit 1; }
if [ -e "$WORK/config/verbeno/options.dat" ]; then
  echo "FAIL: settings were written"; exit 1
fi
echo "screenshots in $OUT"
