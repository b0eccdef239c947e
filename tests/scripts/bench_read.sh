#!/usr/bin/env bash
# "fennick-bench read" prints a header and one tab-separated line per .mp3, ID3v2 values
# first, ID3v1 values for a file without ID3v2, and escapes tabs inside values.
set -euo pipefail
BENCH="$1"
DIR="$(mktemp -d)"
trap 'rm -rf "$DIR"' EXIT
mkdir -p "$DIR/sub"
python3 - "$DIR" <<'PY'
import sys
d = sys.argv[1]
audio = b'U' * 600
def syncsafe(n):
    return bytes([(n >> 21) & 127, (n >> 14) & 127, (n >> 7) & 127, n & 127])
def frame(fid, text):
    body = b'\x03' + text.encode()
    return fid.encode() + syncsafe(len(body)) + b'\0\0' + body
frames = b''.join(frame(i, t) for i, t in [('TPE1', 'Art\tist'), ('TALB', 'Album'), ('TIT2', 'Title'),
                                          ('TRCK', '4'), ('TDRC', '2001-01-01'), ('TCON', '(17)')])
open(d + '/sub/b.mp3', 'wb').write(b'ID3\x04\0\0' + syncsafe(len(frames)) + frames + audio)
field = lambda s, w: s.encode().ljust(w, b'\0')
v1 = b'TAG' + field('T1', 30) + field('A1', 30) + field('Alb1', 30) + b'1999' + field('Com1', 28) + b'\0\x07\x11'
open(d + '/a.MP3', 'wb').write(audio + v1)
open(d + '/c.txt', 'wb').write(audio)
PY
out="$("$BENCH" read "$DIR")"
expected="$(printf 'path\tv2version\tartist\talbum\ttitle\ttrack\tyear\tgenre\tcomment
%s/a.MP3\t\tA1\tAlb1\tT1\t7\t1999\tRock\tCom1
%s/sub/b.mp3\t2.4\tArt\\tist\tAlbum\tTitle\t4\t2001\tRock\t' "$DIR" "$DIR")"
if [ "$out" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$out") || true
  exit 1
fi
"$BENCH" read --quiet "$DIR" | grep -q '^read: 2 files in '
