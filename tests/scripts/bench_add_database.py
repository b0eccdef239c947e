#!/usr/bin/python3
"""fennick-bench add over every release of the built-in database laid out as untagged folders,
"Artist/Album/NN - Title.mp3" and "Artist/Album/NN.mp3": each file must come out with its own
album, title and track (the album of the folder, not another of the artist's albums of a
similar name; the track of its own number where a title occurs twice; a title whole where
it holds a hyphen).  A single's album is "(Single)", as MarkSingles asks.  An album folder
named with digits alone ("Adele/21") is read as a disc folder or a year, so without titles
its files may keep an empty album and title, provided their doubt marks say so.

    bench_add_database.py FENNICK_BENCH [SOURCE] [--show]

SOURCE is the database's text source (default data/musicdb.txt beside this tree, which the
build compiles into the program folder); --show prints every file that misses instead of the
first few."""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'bench'))
from musicdbsource import read_releases  # noqa: E402

AUDIO = (b'\xff\xfb\x90\x64' + b'\x55' * 413) * 3


def releases(source):
    """(artist, year, type, album, [titles]) in file order; the artist's natural name."""
    return [(r.artist, r.year, r.kind, r.album, r.titles) for r in read_releases(source)]


def safe(name):
    # A level separator of a name ("AC/DC", "5/4") cannot be part of a file name.
    return name.replace('/', '-')


def fold(text):
    return ' '.join(text.replace('/', '-').split()).casefold()


def layout(root, rels, with_titles):
    """Writes the files; returns {path: (album, title, track, kind)} of the files written.  A
    release whose folder another release of the artist shares (the same album name) is left
    out: its files could belong to either."""
    seen = {}
    for artist, _, _, album, _ in rels:
        key = (fold(artist), fold(album))
        seen[key] = seen.get(key, 0) + 1
    truth = {}
    for artist, _, kind, album, titles in rels:
        if seen[(fold(artist), fold(album))] > 1:
            continue
        folder = os.path.join(root, safe(artist), safe(album))
        os.makedirs(folder, exist_ok=True)
        for n, title in enumerate(titles, 1):
            name = '%02d - %s.mp3' % (n, safe(title)) if with_titles else '%02d.mp3' % n
            path = os.path.join(folder, name)
            with open(path, 'wb') as f:
                f.write(AUDIO)
            truth[path] = (album, title, n, kind)
    return truth


def run(bench, folder):
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    done = subprocess.run([bench, 'add', folder], capture_output=True, timeout=600, env=env)
    assert done.returncode == 0, done.stderr.decode('utf-8', 'replace')
    lines = done.stdout.decode('utf-8').split('\n')
    assert lines[0] == 'path\tartist\talbum\ttitle\ttrack\tyear\tdoubt', lines[0]
    return [line.split('\t') for line in lines[1:] if line and not line.startswith('#')]


def check(rows, truth, root):
    """The files whose album, title or track is not their own, as lines to show."""
    misses = []
    for row in rows:
        path, album, title, track, doubt = row[0], row[2], row[3], row[4], row[6]
        want = truth.get(path)
        if want is None:
            continue
        want_album = '(single)' if want[3] == 'single' else want[0]
        got_track = int(track) if track.isdigit() else 0
        marks = [int(d) for d in doubt.split(',')]
        digits_folder = os.path.basename(os.path.dirname(path)).isdigit()

        def own(got, wanted, item):
            if fold(got) == fold(wanted):
                return True
            return got == '' and digits_folder and marks[item] & 16 != 0

        if not own(album, want_album, 1) or not own(title, want[1], 2) or got_track != want[2]:
            misses.append('%s: got %s / %s / %s (%s), want %s / %s / %d'
                          % (os.path.relpath(path, root), album, title, track, doubt, want_album,
                             want[1], want[2]))
    return misses


def main(argv):
    show = '--show' in argv
    args = [a for a in argv if a != '--show']
    bench = args[0]
    here = os.path.dirname(os.path.abspath(__file__))
    source = args[1] if len(args) > 1 else os.path.join(here, '..', '..', 'data', 'musicdb.txt')
    rels = releases(source)
    failed = False
    for with_titles in (True, False):
        with tempfile.TemporaryDirectory() as root:
            truth = layout(root, rels, with_titles)
            rows = run(bench, root)
            assert len(rows) == len(truth), (len(rows), len(truth))
            misses = check(rows, truth, root)
            kind = 'with titles' if with_titles else 'without titles'
            print('%s: %d files, %d not their own' % (kind, len(truth), len(misses)))
            for line in misses if show else misses[:20]:
                print('  ' + line)
            failed = failed or bool(misses)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
