#!/usr/bin/env bash
# Races "fennick-bench write" against TagLib (bench/taglib-tagger) and mutagen making the same
# change on fresh copies of the same files, best of three runs each:
#   1. a new title that fits in the old tag (written in place),
#   2. a 6,000-character comment that does not (the tag grows and the audio moves).
# Ours runs without fsync for the race (the others never sync) and with it, to show its cost.
# Then the peak memory of growing the tag of a 300 MB file.
#   bench/write.sh [--files N] [--v23|--v24]
set -euo pipefail
FILES=300
VERSION=--v23
while [ $# -gt 0 ]; do
  case "$1" in
    --files) FILES="$2"; shift 2 ;;
    --v23|--v24) VERSION="$1"; shift ;;
    *) echo "usage: bench/write.sh [--files N] [--v23|--v24]"; exit 2 ;;
  esac
done
. "$(dirname "$0")/racekit.sh" fennick-bench taglib-tagger

# A minute of audio (about 1 MB) per file, tagged by mutagen as taggers leave files:
# v2.3 Latin-1 and v2.4 UTF-8, with mutagen's usual padding.
sox -n -r 44100 -c 2 -b 16 "$TMP/base.wav" synth 60 sine 440
lame --quiet -b 128 "$TMP/base.wav" "$TMP/base.mp3"
echo "making $FILES files ..."
"$PY" - "$TMP/base.mp3" "$TMP/src" "$FILES" <<'PY'
import os, sys
from mutagen.id3 import ID3, TPE1, TALB, TIT2, TRCK, TYER, TDRC, TCON, COMM, TXXX, Encoding
base, out, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
audio = open(base, 'rb').read()
for i in range(n):
    folder = os.path.join(out, 'Album %03d' % (i // 20))
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, '%02d - Title %d.mp3' % (i % 20 + 1, i))
    with open(path, 'wb') as f:
        f.write(audio)
    v24 = i % 2 == 0
    enc = Encoding.UTF8 if v24 else Encoding.LATIN1
    t = ID3()
    t.add(TPE1(encoding=enc, text='Artist %d' % (i % 30)))
    t.add(TALB(encoding=enc, text='Album %d' % (i // 20)))
    t.add(TIT2(encoding=enc, text='Title %d' % i))
    t.add(TRCK(encoding=enc, text='%d/20' % (i % 20 + 1)))
    t.add(TCON(encoding=enc, text='Rock'))
    t.add(COMM(encoding=enc, lang='eng', desc='', text='comment %d' % i))
    t.add(TXXX(encoding=enc, desc='Kept', text='value %d' % i))
    t.add((TDRC if v24 else TYER)(encoding=enc, text='1999'))
    t.save(path, v2_version=4 if v24 else 3)
PY

cat > "$TMP/mutagen_write.py" <<'PY'
import os, sys
from mutagen.id3 import ID3, TIT2, COMM
version, what, value, folder = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
files = []
for root, dirs, names in os.walk(folder):
    files += [os.path.join(root, n) for n in names if n.lower().endswith('.mp3')]
for p in sorted(files):
    t = ID3(p)
    if what == 'title':
        t.setall('TIT2', [TIT2(encoding=1, text=value)])
    else:
        t.setall('COMM', [COMM(encoding=1, lang='eng', desc='', text='c' * int(value))])
    t.save(p, v2_version=version)
PY

cat > "$TMP/race.py" <<'PY'
import os, shutil, subprocess, sys, time
src, work = sys.argv[1], sys.argv[2]
cmd = sys.argv[3:]
times = []
for _ in range(3):
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(src, work)
    subprocess.run(['sync'])
    t = time.perf_counter()
    subprocess.run([c.replace('@DIR@', work) for c in cmd], stdout=subprocess.DEVNULL, check=True)
    times.append(time.perf_counter() - t)
shutil.rmtree(work, ignore_errors=True)
print('%.3f' % min(times))
PY

VNUM=${VERSION#--v2}
race() { "$PY" "$TMP/race.py" "$TMP/src" "$TMP/work" "$@"; }
BENCH="$BUILD/bin/fennick-bench"
declare -A T
for case in title comment; do
  if [ "$case" = title ]; then
    OURS_ARGS=(--title "A new title"); TL_ARGS=(--title "A new title"); MG_ARGS=(title "A new title")
  else
    OURS_ARGS=(--comment-length 6000); TL_ARGS=(--comment-length 6000); MG_ARGS=(comment 6000)
  fi
  T[$case,ours]=$(race "$BENCH" write "$VERSION" --no-fsync "${OURS_ARGS[@]}" @DIR@)
  T[$case,oursfsync]=$(race "$BENCH" write "$VERSION" "${OURS_ARGS[@]}" @DIR@)
  T[$case,taglib]=$(race bash -c 'find "$1" -name "*.mp3" -print0 | sort -z | xargs -0 "$0" write '"$VERSION"' "${@:2}"' "$BUILD/bin/taglib-tagger" @DIR@ "${TL_ARGS[@]}")
  T[$case,mutagen]=$(race "$PY" "$TMP/mutagen_write.py" "$VNUM" "${MG_ARGS[@]}" @DIR@)
done

# Peak memory: one 300 MB file whose tag grows.
mkdir -p "$TMP/big"
"$PY" - "$TMP/base.mp3" "$TMP/big/big.mp3" <<'PY'
import sys
from mutagen.id3 import ID3, TIT2
audio = open(sys.argv[1], 'rb').read()
with open(sys.argv[2], 'wb') as f:
    for _ in range(300 * 1024 * 1024 // len(audio) + 1):
        f.write(audio)
t = ID3()
t.add(TIT2(encoding=0, text='big'))
t.save(sys.argv[2], v2_version=3, padding=lambda info: 0)  # so that the tag must grow
PY
mkdir -p "$TMP/small" && cp "$TMP/src/Album 000/01 - Title 0.mp3" "$TMP/small/"
peak() {
  "$PY" - "$@" <<'PY'
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss // 1024)
PY
}
BIGSIZE=$(stat -c %s "$TMP/big/big.mp3")
PEAK_SMALL=$(peak "$BENCH" write "$VERSION" --comment-length 6000 "$TMP/small")
PEAK_BIG=$(peak "$BENCH" write "$VERSION" --comment-length 6000 "$TMP/big")
PEAK_TL=$(peak "$BUILD/bin/taglib-tagger" write "$VERSION" --comment-length 20000 "$TMP/big/big.mp3")

"$PY" - "$FILES" "$VERSION" "$BIGSIZE" "$PEAK_SMALL" "$PEAK_BIG" "$PEAK_TL" \
  "${T[title,ours]}" "${T[title,oursfsync]}" "${T[title,taglib]}" "${T[title,mutagen]}" \
  "${T[comment,ours]}" "${T[comment,oursfsync]}" "${T[comment,taglib]}" "${T[comment,mutagen]}" <<'PY'
import sys
n, version, big, ps, pb, ptl = int(sys.argv[1]), sys.argv[2], int(sys.argv[3]), *map(int, sys.argv[4:7])
t = list(map(float, sys.argv[7:]))
print('files: %d of about 1 MB, tags written as %s, best of 3 on fresh copies' % (n, version[2:]))
for name, (o, of, tl, mg), goal in (('title that fits (in place)', t[0:4], 1.5),
                                    ('6,000-character comment (grows)', t[4:8], 2.0)):
    print(name)
    print('  verbeno   %7.3f s  %7.0f files/s  (no fsync)' % (o, n / o))
    print('  verbeno   %7.3f s  %7.0f files/s  (with fsync: +%.3f s)' % (of, n / of, of - o))
    print('  taglib    %7.3f s  %7.0f files/s' % (tl, n / tl))
    print('  mutagen   %7.3f s  %7.0f files/s' % (mg, n / mg))
    print('  verbeno/taglib: %.2fx (goal <= %.1f)' % (o / tl, goal))
print('peak memory, tag of a %d MB file grows: %d MB (one small file: %d MB; TagLib on the big file: %d MB)'
      % (big // (1024 * 1024), pb, ps, ptl))
PY
