#!/usr/bin/python3
"""Compares what two builds propose for the same untagged names: every release of the built-in
database laid out as folders in several naming styles, run through `fennick-bench propose`,
`add` and `add --no-db` of each build, and every changed line sorted by kind against the
truth (the release's artist, album, title and track):

    namestyles.py BEFORE_BENCH AFTER_BENCH [--source musicdb.txt] [--styles a,b] [--show KIND]
                  [--keep DIR]

A kind reads "title right->WRONG" (right before, wrong after), "wrong->right", "wrong->other"
(wrong both times, another value) or "doubt only" (the same values, other doubt marks); a
line lists every item that changed.  --show prints the files of the kinds holding KIND.
Texts compare without case and with blanks collapsed; "/" in a name is "-" on disk."""

import collections
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from musicdbsource import read_releases  # noqa: E402

AUDIO = (b'\xff\xfb\x90\x64' + b'\x55' * 413) * 3


def the(title):
    return title if title.lower().startswith('the ') else 'The ' + title


def junk(text):
    return text.lower().replace(' ', '_')


# style: (folder of artist and album, file name of number, artist and title, title change)
STYLES = {
    'artist_title': (lambda a, b: (a, b), lambda n, a, t: f'{a} {t}', None),
    'artist_the_title': (lambda a, b: (a, b), lambda n, a, t: f'{a} {t}', the),
    'music_artist_title': (lambda a, b: ('Music', f'{a} {b}'), lambda n, a, t: f'{a} {t}', None),
    'nn_artist_title': (lambda a, b: (a, b), lambda n, a, t: f'{n:02d} {a} {t}', None),
    'nn_dot_artist_dash_title': (lambda a, b: (a, b), lambda n, a, t: f'{n:02d}. {a} - {t}', None),
    'paren_nn_artist_dash_title': (lambda a, b: ('Mix', b), lambda n, a, t: f'({n:02d}) {a} - {t}', None),
    'nn_artist_dash_the_title': (lambda a, b: (a, b), lambda n, a, t: f'{n:02d} {a} - {t}', the),
    'nn_dash_title': (lambda a, b: (a, b), lambda n, a, t: f'{n:02d} - {t}', None),
    'nn_dot_title': (lambda a, b: (a, b), lambda n, a, t: f'{n:02d}. {t}', None),
    'nn_dash_artist_dash_title': (lambda a, b: (a, b), lambda n, a, t: f'{n:02d} - {a} - {t}', None),
    'artist_dash_nn_dash_title': (lambda a, b: (a, b), lambda n, a, t: f'{a} - {n:02d} - {t}', None),
    'parent_artist_hyphen_album': (lambda a, b: ('Music', f'{a}-{b}'), lambda n, a, t: f'{n:02d} - {t}', None),
    'nn_only': (lambda a, b: (a, b), lambda n, a, t: f'{n:02d}', None),
    'disc_nn_title': (lambda a, b: (a, b), lambda n, a, t: f'1-{n:02d} {t}', None),
    'download_junk': (lambda a, b: (a, b),
                      lambda n, a, t: f'{junk(a)}_-_{n:02d}_-_{junk(t)}_[www.x.org]_320kbps', None),
}


def releases(source):
    """(artist, kind, album, [titles]) in file order; the artist's natural name."""
    return [(r.artist, r.kind, r.album, r.titles) for r in read_releases(source)]


def safe(name):
    return name.replace('/', '-')


def layout(root, rels, styles):
    """Writes the files; {path: (artist, album, title, track)}.  A folder that two releases
    would share is written once, by the first."""
    truth = {}
    for style in styles:
        folder, name, change = STYLES[style]
        seen = set()
        for artist, kind, album, titles in rels:
            path = os.path.join(root, style, *folder(safe(artist), safe(album)))
            if path in seen:
                continue
            seen.add(path)
            os.makedirs(path, exist_ok=True)
            for n, title in enumerate(titles, 1):
                title = change(title) if change else title
                file = os.path.join(path, safe(name(n, artist, title)) + '.mp3')
                with open(file, 'wb') as f:
                    f.write(AUDIO)
                truth[file] = (artist, '(single)' if kind == 'single' else album, title, n)
    return truth


def run(bench, mode, folder):
    args = [bench, 'propose', folder] if mode == 'propose' else [bench, 'add', folder]
    if mode == 'add --no-db':
        args.append('--no-db')
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    done = subprocess.run(args, capture_output=True, timeout=900, env=env)
    assert done.returncode == 0, done.stderr.decode('utf-8', 'replace')
    rows = {}
    for line in done.stdout.decode('utf-8', 'replace').split('\n')[1:]:
        cells = line.split('\t')
        if len(cells) >= 7 and not line.startswith('#'):
            rows[cells[0]] = cells[1:7]
    return rows


def fold(text):
    return ' '.join(safe(text).split()).casefold()


def rights(row, want):
    track = int(row[3]) if row[3].strip().isdigit() else 0
    return [fold(row[0]) == fold(want[0]), fold(row[1]) == fold(want[1]), fold(row[2]) == fold(want[2]),
            track == want[3]]


def kind(before, after, want):
    names = ('artist', 'album', 'title', 'track')
    b, a = rights(before, want), rights(after, want)
    parts = []
    for i, item in enumerate(names):
        if b[i] and not a[i]:
            parts.append(item + ' right->WRONG')
        elif a[i] and not b[i]:
            parts.append(item + ' wrong->right')
        elif not a[i] and before[i] != after[i]:
            parts.append(item + ' wrong->other')
    return ', '.join(parts) or 'doubt only'


def main(argv):
    opts = {'--source': None, '--styles': None, '--show': None, '--keep': None}
    args = []
    it = iter(argv)
    for a in it:
        if a in opts:
            opts[a] = next(it)
        else:
            args.append(a)
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    here = os.path.dirname(os.path.abspath(__file__))
    source = opts['--source'] or os.path.join(here, '..', 'data', 'musicdb.txt')
    styles = opts['--styles'].split(',') if opts['--styles'] else list(STYLES)
    root = opts['--keep'] or tempfile.mkdtemp(prefix='namestyles-')
    truth = layout(root, releases(source), styles)
    modes = ('propose', 'add', 'add --no-db')
    jobs = [(bench, mode, style) for style in styles for mode in modes for bench in args]
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        results = list(pool.map(lambda j: run(j[0], j[1], os.path.join(root, j[2])), jobs))
    outputs = dict(zip(jobs, results))
    total = collections.Counter()
    for style in styles:
        for mode in modes:
            before, after = outputs[(args[0], mode, style)], outputs[(args[1], mode, style)]
            kinds = collections.Counter()
            right = [0, 0]
            for path, want in truth.items():
                if not path.startswith(os.path.join(root, style) + os.sep):
                    continue
                b, a = before.get(path), after.get(path)
                if b is None or a is None:
                    kinds['missing'] += 1
                    continue
                right[0] += all(rights(b, want))
                right[1] += all(rights(a, want))
                if b == a:
                    continue
                k = kind(b, a, want)
                kinds[k] += 1
                if opts['--show'] and opts['--show'] in k:
                    print('  %s\n    before %s\n    after  %s' % (os.path.relpath(path, root), b, a))
            print('%s, %s: %d lines changed; all four right %d -> %d'
                  % (style, mode, sum(kinds.values()), right[0], right[1]))
            for k, v in kinds.most_common():
                print('  %6d  %s' % (v, k))
            total.update(kinds)
    print('all styles:')
    for k, v in total.most_common():
        print('  %6d  %s' % (v, k))
    return 1 if any('WRONG' in k for k in total) else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
