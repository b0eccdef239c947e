#!/usr/bin/env bash
# Installs the build into a temporary prefix (with a blank in its name) as a packager would,
# checks the layout and the desktop entry, then starts the installed program on a virtual X
# display with an empty configuration folder: the first-start wizard only appears once the
# program has found its texts and its built-in database in PREFIX/share/verbeno/.
#   install_test.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/xdisplay.sh"
BUILD="$1"
for tool in desktop-file-validate Xvfb xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool missing (./test installs it)"; exit 77; }
done
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
PREFIX="$WORK/pre fix"
status=0
fail() { echo "FAIL: $*"; status=1; }

cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; echo "FAIL: cmake --install"; exit 1; }

for f in bin/Fennick lib/libGridlet.so share/verbeno/speech.dat share/verbeno/metaindex.dat \
         share/verbeno/metadata.dat share/verbeno/help/index.htm \
         share/icons/hicolor/48x48/apps/verbeno.png share/applications/verbeno.desktop; do
  [ -s "$PREFIX/$f" ] || fail "$f not installed"
done
# Nothing but the program in bin/: the data must be found in share/verbeno/.
[ "$(ls "$PREFIX/bin")" = "Fennick" ] || fail "bin/ holds more than the program: $(ls "$PREFIX/bin")"

ENTRY="$PREFIX/share/applications/verbeno.desktop"
desktop-file-validate "$ENTRY" || fail "desktop-file-validate rejects the entry"
grep -qx "Exec=\"$PREFIX/bin/Fennick\"" "$ENTRY" || fail "the entry does not start the installed program"
grep -qx "Icon=verbeno" "$ENTRY" || fail "the entry names another icon"

lib=$(ldd "$PREFIX/bin/Fennick" | sed -n 's/.*libGridlet.so => \(.*\) (0x.*/\1/p')
[ -n "$lib" ] && [ "$(realpath "$lib")" = "$(realpath "$PREFIX/lib/libGridlet.so")" ] || fail "Fennick loads Gridlet from '$lib'"

export XDG_CONFIG_HOME="$WORK/config"
export QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS
( cd / && on_virtual_display bash -c '
  "$1" >"$2/out.log" 2>&1 &
  pid=$!
  found=0
  for _ in $(seq 1 150); do
    if xwininfo -root -tree 2>/dev/null | grep -q "\"Verbeno set-up\""; then found=1; break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  xwininfo -root -tree 2>/dev/null | grep -o "\"[^\"]*\"" | sort -u >"$2/windows"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "$found" >"$2/result"
' _ "$PREFIX/bin/Fennick" "$WORK" )
read -r found <"$WORK/result" || found=0
if [ "$found" != 1 ]; then
  fail "the installed program did not reach its first-start wizard; windows seen:"
  cat "$WORK/windows" "$WORK/out.log" 2>/dev/null
fi
[ "$status" = 0 ] && echo "installed into '$PREFIX' and started from there"
exit "$status"
