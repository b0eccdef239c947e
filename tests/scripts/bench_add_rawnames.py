#!/usr/bin/python3
"""fennick-bench add over folders whose names are not valid UTF-8 (Latin-1 and Windows-1251
bytes copied from old disks), with the built-in database and without:

- a folder given by such a name, or lying below one, is read: its files are listed;
- a stray byte in the name of the added folder or of a folder between it and the artist
  folders changes no value: the same library under "Sammlung A" and under "Sammlung \\xC4",
  added from above and as that folder, gives the same values and marks;
- a value read from letters guessed for such bytes ("Êèíî" for "Кино" written in
  Windows-1251) carries doubt mark 4; the other values of the file and its neighbours keep
  theirs.

    bench_add_rawnames.py FENNICK_BENCH"""

import os
import subprocess
import sys
import tempfile

AUDIO = (b'\xff\xfb\x90\x64' + b'\x55' * 413) * 3
HYPHENED = ["Self-Esteem", "Half-Light", "Cold-Hearted", "Well-Worn Shoes", "Far-Off Lights", "Left-Hand Road",
            "Twenty-One Candles", "Slow-Motion Summer", "Second-Hand Heart", "Long-Lost"]


def cp1251(text):
    return text.encode('cp1251')


# (path as bytes, artist, album, title, track, marks): marks tells for artist, album and title
# whether the value carries mark 4 (True), carries none (False), or may (None: the folders'
# place decides, which this test does not judge).
GUESSED = [
    (b'Music/' + cp1251('Кино - Группа крови.mp3'), 'Êèíî', None, 'Ãðóïïà Êðîâè', '', (True, None, True)),
    (b'Music/Caf\xe9 Tacvba - Eres.mp3', 'Café Tacvba', None, 'Eres', '', (True, None, False)),
    (b'Music/Pink Floyd - Caf\xe9 Song.mp3', 'Pink Floyd', None, 'Café Song', '', (False, None, True)),
    (b'Music/Metallica - One.mp3', 'Metallica', None, 'One', None, (False, None, False)),
    (b'Pink Floyd/Caf\xe9 Sessions/01 - Echoes Live.mp3', 'Pink Floyd', 'Café Sessions', 'Echoes Live', '01',
     (None, True, False)),
    (b'Pink Floyd/Caf\xe9 Sessions/02 - Fearless Demo.mp3', 'Pink Floyd', 'Café Sessions', 'Fearless Demo', '02',
     (None, True, False)),
    (cp1251('Кино/Группа крови/01 - Группа крови.mp3'), 'Êèíî', 'Ãðóïïà Êðîâè', 'Ãðóïïà Êðîâè', '01',
     (True, True, True)),
    (cp1251('Кино/Группа крови/02 - Закрой за мной дверь.mp3'), 'Êèíî', 'Ãðóïïà Êðîâè', 'Çàêðîé Çà Ìíîé Äâåðü',
     '02', (True, True, True)),
]


def write(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(AUDIO)


def library(root, between):
    """Two artists' albums below Lib/<between>/; returns the files' paths below root."""
    paths = []
    for n, title in enumerate(HYPHENED, 1):
        paths.append(b'Lib/%s/Kettle Drum/Hyphen Days/%02d - %s.mp3' % (between, n, title.encode()))
    for n, title in enumerate(["Porch Light", "Long Table", "Orchard"], 1):
        paths.append(b'Lib/%s/Lantern Row/Field Songs/%02d - %s.mp3' % (between, n, title.encode()))
    for p in paths:
        write(os.path.join(root, p))
    return paths


def add(bench, folder, db):
    args = [bench, 'add', folder] + ([] if db else ['--no-db'])
    done = subprocess.run(args, capture_output=True, env=dict(os.environ, QT_QPA_PLATFORM='offscreen'))
    assert done.returncode == 0, (folder, done.stderr.decode('utf-8', 'replace'))
    lines = done.stdout.split(b'\n')
    assert lines[0] == b'path\tartist\talbum\ttitle\ttrack\tyear\tdoubt', lines[0]
    rows = {}
    for line in lines[1:]:
        if line and not line.startswith(b'#'):
            f = line.split(b'\t')
            rows[f[0]] = [x.decode('utf-8') for x in f[1:]]
    return rows


def main(bench):
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        root = os.fsencode(tmp)
        for rel, *_ in GUESSED:
            write(os.path.join(root, b'guessed', rel))
        stray = library(os.path.join(root, b'stray'), b'Sammlung \xc4')
        plain = library(os.path.join(root, b'plain'), b'Sammlung A')
        for db in (True, False):
            way = 'with the database' if db else 'without it'
            got = add(bench, os.path.join(root, b'guessed'), db)
            for rel, artist, album, title, track, marks in GUESSED:
                row = got.get(os.path.join(root, b'guessed', rel))
                if row is None:
                    failures.append('%s, %s: not listed' % (rel, way))
                    continue
                doubt = [int(d) for d in row[5].split(',')]
                want = [artist, album, title, track]
                if any(w is not None and row[k] != w for k, w in enumerate(want)):
                    failures.append('%s, %s: %s, want %s' % (rel, way, row[:4], want))
                for item, marked in enumerate(marks):
                    if marked is not None and bool(doubt[item] & 4) != marked:
                        failures.append('%s, %s: %s mark 4 %s, doubt %s'
                                        % (rel, way, ['artist', 'album', 'title'][item],
                                           'missing' if marked else 'set', row[5]))

            # From above the stray byte, as that folder, and from below it (the artist's folder
            # added alone: what it gives is the added folder's concern, the same either way).
            for above, start in ((b'Lib', b''), (b'Lib/Sammlung \xc4', b'Sammlung \xc4/'),
                                 (b'Lib/Sammlung \xc4/Kettle Drum', b'Sammlung \xc4/Kettle Drum/')):
                same_above = above.replace(b'\xc4', b'A')
                a = add(bench, os.path.join(root, b'stray', above), db)
                b = add(bench, os.path.join(root, b'plain', same_above), db)
                listed = [p for p in stray if p.startswith(b'Lib/' + start)]
                if len(a) != len(listed) or len(b) != len(listed):
                    failures.append('%s, %s: %d and %d files listed, want %d' % (above, way, len(a), len(b), len(listed)))
                    continue
                for s, p in zip(stray, plain):
                    ra = a.get(os.path.join(root, b'stray', s))
                    rb = b.get(os.path.join(root, b'plain', p))
                    if ra != rb:
                        failures.append('%s added as %s, %s: %s, under "Sammlung A" %s' % (s, above, way, ra, rb))
                first = a.get(os.path.join(root, b'stray', stray[0]))
                if first and not start.endswith(b'Drum/') and first[:3] != ['Kettle Drum', 'Hyphen Days', 'Self-Esteem']:
                    failures.append('%s added as %s, %s: %s' % (stray[0], above, way, first))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
