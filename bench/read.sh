#!/usr/bin/env bash
# Races "fennick-bench read" against TagLib (bench/taglib-read) and mutagen on one folder of
# tagged MP3 files, warm cache, best of three runs each, and prints the ratios.
#   bench/read.sh [--files N] [DIR]
# Without DIR it makes N files (default 10000) in a temporary folder: sox/lame audio, tags
# written by mutagen in the common shapes (v2.4 UTF-8, v2.3 UTF-16, v2.3 Latin-1 with ID3v1,
# ID3v1 only, v2.3 with a 30 KB picture).
set -euo pipefail
FILES=10000
DIR=""
while [ $# -gt 0 ]; do
  case "$1" in
    --files) FILES="$2"; shift 2 ;;
    *) DIR="$1"; shift ;;
  esac
done
. "$(dirname "$0")/racekit.sh" fennick-bench taglib-read

if [ -z "$DIR" ]; then
  DIR="$TMP/files"
  mkdir -p "$DIR"
  sox -n -r 44100 -c 2 -b 16 "$TMP/base.wav" synth 0.3 sine 440
  lame --quiet -b 128 "$TMP/base.wav" "$TMP/base.mp3"
  echo "making $FILES files in $DIR ..."
  "$PY" - "$TMP/base.mp3" "$DIR" "$FILES" <<'PY'
import os, sys, struct
from mutagen.id3 import ID3, TPE1, TALB, TIT2, TRCK, TYER, TDRC, TCON, COMM, APIC, Encoding
base, out, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
audio = open(base, 'rb').read()
genres = ['Rock', 'Jazz', '(17)', 'Blues', 'Ambient', 'Pop', '(8)Jazz', 'Electronic']
picture = bytes(range(256)) * 120
def v1tag(title, artist, album, year, comment, track, genre):
    f = lambda s, w: s.encode('latin-1', 'replace')[:w].ljust(w, b'\0')
    return b'TAG' + f(title, 30) + f(artist, 30) + f(album, 30) + f(year, 4) + f(comment, 28) + b'\0' + bytes([track, genre])
for i in range(n):
    folder = os.path.join(out, 'Artist %03d' % (i // 200), 'Album %04d' % (i // 20))
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, '%02d - Title %d.mp3' % (i % 20 + 1, i))
    kind = i % 10
    artist, album, title = 'Artist %d' % (i % 300), 'Album %d Ünïcødé' % (i % 1000), 'Title %d' % i
    with open(path, 'wb') as f:
        f.write(audio)
        if kind == 8:
            f.write(v1tag(title, artist, album, '1999', 'comment %d' % i, i % 20 + 1, 17))
    if kind == 8:
        continue
    enc = Encoding.UTF8 if kind < 4 else (Encoding.UTF16 if kind < 7 or kind == 9 else Encoding.LATIN1)
    t = ID3()
    t.add(TPE1(encoding=enc, text=artist))
    t.add(TALB(encoding=enc, text=album if enc != Encoding.LATIN1 else 'Album %d' % i))
    t.add(TIT2(encoding=enc, text=title))
    t.add(TRCK(encoding=enc, text='%d/20' % (i % 20 + 1)))
    t.add(TCON(encoding=enc, text=genres[i % len(genres)]))
    t.add(COMM(encoding=enc, lang='eng', desc='', text='comment %d' % i))
    if kind < 4:
        t.add(TDRC(encoding=enc, text='2001-04-%02d' % (i % 28 + 1)))
    else:
        t.add(TYER(encoding=enc, text='1999'))
    if kind == 9:
        t.add(APIC(encoding=0, mime='image/jpeg', type=3, desc='', data=picture))
    t.save(path, v2_version=4 if kind < 4 else 3, v1=2 if kind == 7 else 0)
PY
fi

cat > "$TMP/mutagen_read.py" <<'PY'
import os, sys
from mutagen.id3 import ID3, ID3NoHeaderError, ParseID3v1
files = []
for root, dirs, names in os.walk(sys.argv[1]):
    files += [os.path.join(root, n) for n in names if n.lower().endswith('.mp3')]
files.sort()
for p in files:
    try:
        ID3(p)  # reads the ID3v2 tag and the ID3v1 tag behind the audio
    except ID3NoHeaderError:
        with open(p, 'rb') as f:
            f.seek(-128, 2)
            ParseID3v1(f.read(128))
PY

best() {  # best wall time of three runs of a command, in seconds
  "$PY" - "$@" <<'PY'
import subprocess, sys, time
cmd = sys.argv[1:]
subprocess.run(cmd, stdout=subprocess.DEVNULL, check=True)  # warm the cache
times = []
for _ in range(3):
    t = time.perf_counter()
    subprocess.run(cmd, stdout=subprocess.DEVNULL, check=True)
    times.append(time.perf_counter() - t)
print('%.3f' % min(times))
PY
}

COUNT=$(find "$DIR" -type f -iname '*.mp3' | wc -l)
OURS=$(best "$BUILD/bin/fennick-bench" read --quiet "$DIR")
TAGLIB=$(best "$BUILD/bin/taglib-read" --quiet "$DIR")
MUTAGEN=$(best "$PY" "$TMP/mutagen_read.py" "$DIR")

# How often TagLib shows the same artist, album and title as we do.
"$BUILD/bin/fennick-bench" read "$DIR" | cut -f1,3,4,5 >"$TMP/ours.tsv"
"$BUILD/bin/taglib-read" "$DIR" | cut -f1,3,4,5 >"$TMP/taglib.tsv"
SAME=$(paste -d'\n' "$TMP/ours.tsv" "$TMP/taglib.tsv" | tail -n +3 | paste - - | awk -F'\t' '{ if ($1"\t"$2"\t"$3"\t"$4 == $5"\t"$6"\t"$7"\t"$8) n++ } END { print n+0 }')

"$PY" - "$COUNT" "$OURS" "$TAGLIB" "$MUTAGEN" "$SAME" <<'PY'
import sys
count, ours, taglib, mutagen, same = int(sys.argv[1]), *map(float, sys.argv[2:5]), int(sys.argv[5])
print('files:   %d' % count)
for name, t in (('verbeno', ours), ('taglib', taglib), ('mutagen', mutagen)):
    print('%-8s %7.3f s  %8.0f files/s' % (name, t, count / t if t else 0))
print('taglib/verbeno:  %.2fx  (goal >= 1)' % (taglib / ours))
print('mutagen/verbeno: %.2fx  (goal >= 3)' % (mutagen / ours))
print('artist, album, title as TagLib reads them: %d of %d files' % (same, count))
PY
