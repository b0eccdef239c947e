# Sourced by the scripts that start the program on a virtual X display.
#
# xvfb-run -a picks the first display number without a lock file and starts Xvfb on it later:
# two scripts run side by side by ctest can pick the same number, and the one whose server
# then fails to start runs its program against the other's display (refused: wrong cookie).
# Here Xvfb chooses a free number itself and tells it through -displayfd once it accepts
# connections, so each script has a server of its own.  -noreset: an X server resets itself
# when its last client leaves, and refuses connections meanwhile; the scripts poll the window
# list with xwininfo while the program is still connecting.

# have_virtual_display: true when Xvfb is installed.
have_virtual_display() {
  command -v Xvfb >/dev/null
}

# on_virtual_display COMMAND ARGS...: runs COMMAND with DISPLAY set to a new virtual screen of
# VIRTUAL_SCREEN pixels (1280x1024 unless set), stops the server afterwards and returns
# COMMAND's status (99 when no server started).
on_virtual_display() {
  local dir number="" xpid status
  dir="$(mktemp -d)"
  Xvfb -displayfd 3 -screen 0 "${VIRTUAL_SCREEN:-1280x1024}x24" -nolisten tcp -noreset 3>"$dir/number" >"$dir/xvfb.log" 2>&1 &
  xpid=$!
  for _ in $(seq 1 200); do
    # The number is written with its line end once the server is ready.
    if [ "$(wc -l <"$dir/number")" -ge 1 ]; then
      read -r number <"$dir/number"
      break
    fi
    kill -0 "$xpid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$number" ]; then
    echo "the virtual X server did not start:"
    cat "$dir/xvfb.log"
    kill "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
    rm -rf "$dir"
    return 99
  fi
  DISPLAY=":$number" XAUTHORITY=/dev/null "$@"
  status=$?
  kill "$xpid" 2>/dev/null
  wait "$xpid" 2>/dev/null
  rm -rf "$dir"
  return "$status"
}
