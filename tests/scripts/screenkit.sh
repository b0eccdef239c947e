# Sourced by the screenshot scripts: a virtual X display, an empty configuration folder, and
# the checks every set of screenshots shares.  Sets WORK (removed on exit) and XDG_CONFIG_HOME.
# Whether a screenshot is blank is judged by screencheck, built beside the shots programs.

source "$(dirname "${BASH_SOURCE[0]}")/xdisplay.sh"

# screens_setup OUTDIR...: skips (77) without Xvfb; makes each OUTDIR and empties it of PNGs.
screens_setup() {
  if ! have_virtual_display; then
    echo "Xvfb missing (./test installs it)"
    exit 77
  fi
  local dir
  for dir in "$@"; do
    mkdir -p "$dir"
    rm -f "$dir"/*.png
  done
  WORK="$(mktemp -d)"
  trap 'rm -rf "$WORK"' EXIT
  export XDG_CONFIG_HOME="$WORK/config"
  export QT_QPA_PLATFORM=xcb
  unset DBUS_SESSION_BUS_ADDRESS
}

# screens_run WHAT PROGRAM ARGS...: runs PROGRAM on a virtual screen, shows its output, and
# fails the script when it does not end with 0.
screens_run() {
  local what="$1"
  shift
  SCREENCHECK="$(dirname "$1")/screencheck"
  on_virtual_display "$@" >"$WORK/out.log" 2>&1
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
