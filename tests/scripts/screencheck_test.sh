#!/usr/bin/env bash
# screencheck on pictures made here: a blank window (one colour), a black one (never mapped),
# a background with only a frame, a dithered background (a file of many bytes, which a size
# check let pass), a file that is no picture and a missing one all fail; a window with
# text-like drawing in many colours, and one whose drawing is sparse, pass.
#   screencheck_test.sh SCREENCHECK
set -uo pipefail
CHECK="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

/usr/bin/python3 - "$WORK" <<'PY' || { echo "FAIL: could not write the pictures"; exit 1; }
import struct, sys, zlib

def png(path, w, h, pixel):
    rows = b"".join(b"\0" + bytes(v for x in range(w) for v in pixel(x, y)) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))

out = sys.argv[1]
grey = (224, 224, 224)
png(out + "/blank.png", 300, 200, lambda x, y: grey)
png(out + "/black.png", 300, 200, lambda x, y: (0, 0, 0))
png(out + "/frame.png", 300, 200,
    lambda x, y: (60, 60, 60) if x in (0, 299) or y in (0, 199) else grey)
# A dithered background of two greys: large as a file, yet nothing is drawn on it.
import random
random.seed(7)
png(out + "/dither.png", 300, 200, lambda x, y: random.choice((grey, (223, 223, 223))))
# Smoothed "letters": 40 shades of grey in small blocks over a tenth of the window.
def drawn(x, y):
    if 20 <= y < 40 and 10 <= x < 290 and (x // 7) % 2 == 0:
        return (x * 40 // 300 * 5,) * 3
    return grey
png(out + "/drawn.png", 300, 200, drawn)
# A few words on a large window: 1.5 % of it drawn, in 20 shades.
def sparse(x, y):
    if 40 <= y < 46 and 100 <= x < 200:
        return ((x - 100) // 5 * 10,) * 3
    return grey
png(out + "/sparse.png", 400, 100, sparse)
PY
printf 'not a picture' >"$WORK/text.png"

status=0
for f in blank black frame dither text missing; do
  if "$CHECK" "$WORK/$f.png" >"$WORK/out.log" 2>&1; then
    echo "FAIL: $f.png passed"; status=1
  elif ! grep -q "^FAIL: $WORK/$f.png is " "$WORK/out.log"; then
    echo "FAIL: $f.png failed without its reason:"; cat "$WORK/out.log"; status=1
  fi
done
for f in drawn sparse; do
  "$CHECK" "$WORK/$f.png" || { echo "FAIL: $f.png called blank"; status=1; }
done
# One blank file among good ones fails the whole call.
"$CHECK" "$WORK/drawn.png" "$WORK/blank.png" "$WORK/sparse.png" >/dev/null && { echo "FAIL: a mixed call passed"; status=1; }
[ "$status" = 0 ] && echo "screencheck: all cases as expected"
exit "$status"
