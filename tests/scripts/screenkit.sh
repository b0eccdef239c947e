# Sourced by the screenshot scripts: a virtual X display, an empty configuration folder, and
# the checks every set of screenshots shares.  Sets WORK (removed on exit) and XDG_CONFIG_HOME.
# Whether a screenshot is blank is judged by screencheck, built beside the shots programs.

source "$(dirname "${BASH_SOURCE[0]}")/xdisplay.sh"

# The windows are shot on a virtual X display (xcb) unless SCREENS_PLATFORM says offscreen,
# where Qt draws without any display.  Either way at each of SCREENS_POINT_SIZES (9, 10 and
# 11 pt unless set), into a folder per size: OUTDIR/9pt, OUTDIR/10pt, ...
SCREENS_PLATFORM="${SCREENS_PLATFORM:-xcb}"
SCREENS_POINT_SIZES="${SCREENS_POINT_SIZES:-9 10 11}"

# screens_setup OUTDIR...: skips (77) without Xvfb on xcb; makes each OUTDIR and empties it of
# PNGs, its size folders too.
screens_setup() {
  if [ "$SCREENS_PLATFORM" != offscreen ] && ! have_virtual_display; then
    echo "Xvfb missing (./test installs it)"
    exit 77
  fi
  local dir pt
  for dir in "$@"; do
    mkdir -p "$dir"
    rm -f "$dir"/*.png
    for pt in $SCREENS_POINT_SIZES; do
      rm -f "$dir/${pt}pt"/*.png
    done
  done
  WORK="$(mktemp -d)"
  trap 'rm -rf "$WORK"' EXIT
  export XDG_CONFIG_HOME="$WORK/config"
  export QT_QPA_PLATFORM="$SCREENS_PLATFORM"
  # Offscreen, the same screen as the virtual display's (Qt's own default is smaller, and the
  # main window's first size keeps within the screen).
  if [ "$SCREENS_PLATFORM" = offscreen ]; then
    QT_QPA_PLATFORM="offscreen:configfile=$(cd "$(dirname "${BASH_SOURCE[0]}")/../support/screens" && pwd)/desktop-1280x1024.json"
  fi
  unset DBUS_SESSION_BUS_ADDRESS
}

# screens_fresh_config: an empty configuration folder for the next run.
screens_fresh_config() {
  rm -rf "$XDG_CONFIG_HOME"
}

# screens_run WHAT PROGRAM ARGS...: runs PROGRAM (on a virtual screen for xcb), at the point
# size SHOTS_POINT_SIZE when set, shows its output, and fails the script when it does not end
# with 0.
screens_run() {
  local what="$1"
  shift
  SCREENCHECK="$(dirname "$1")/screencheck"
  if [ "$SCREENS_PLATFORM" = offscreen ]; then
    "$@" >"$WORK/out.log" 2>&1
  else
    on_virtual_display "$@" >"$WORK/out.log" 2>&1
  fi
  local status=$?
  cat "$WORK/out.log"
  [ "$status" = 0 ] || { echo "FAIL: $what ended with $status"; exit 1; }
}

# screens_not_blank FILE...: fails when a file is missing, unreadable or shows a blank window.
screens_not_blank() {
  [ -x "${SCREENCHECK:-}" ] || { echo "FAIL: no screencheck beside the shots program"; exit 1; }
  local f
  for f in "$@"; do
    [ -f "$f" ] || { echo "FAIL: $f missing"; exit 1; }
  done
  "$SCREENCHECK" "$@" || exit 1
}

# screens_expect DIR NAME...: fails unless DIR/NAME.png exists for every NAME and is not blank.
screens_expect() {
  local dir="$1" f files=()
  shift
  for f in "$@"; do
    files+=("$dir/$f.png")
  done
  screens_not_blank "${files[@]}"
}

# screens_no_settings: fails when the run wrote options.dat.
screens_no_settings() {
  if [ -e "$XDG_CONFIG_HOME/verbeno/options.dat" ]; then
    echo "FAIL: settings were written"; exit 1
  fi
}
