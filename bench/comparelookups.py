#!/usr/bin/python3
"""Compares two builds' fennick-bench propose and add over the generated collections, the
built-in database's source laid out as folders (here, and in gendbfolders.py's naming styles)
and the real-looking albums of genrealalbums.py; offline (add with the built-in database and
with --no-db) and against a local server that answers as the MusicBrainz web service and a
CDDB server do, from that same source, the way a text search does: every release of the
artist whose names hold the words asked, in the source's order (compilations, live albums and
numbered albums among them).  The naming styles run offline only.

Each collection is added whole (its top folder, holding several top folders, as DIR) and, offline,
folder by folder as a user adds part of a library: each of its top folders as DIR (add-tops),
each folder holding files as DIR (add-albums), and each folder that holds no files and one
folder holding them, an artist's folder with one album, as DIR (add-artist); each with the
built-in database and without (-nodb).  --whole leaves the folder-by-folder ways out.

    comparelookups.py BEFORE_BENCH AFTER_BENCH [--source FILE] [--only NAME]... [--offline] [--whole]
                      [--show] [--wrong] [--jobs N] [--examples N] [--out DIR]

Prints, per collection and way, the lines that changed, by kind, then every file whose values
were right and became wrong (a value that differs from the truth and carries no doubt mark),
and the files that became unsure (an item of artist, album, title and track gained a doubt
mark) and became sure (an item lost its mark), with counts.  A file one build lists and the
other does not is "unlisted" on that side; a right file no longer listed, or given a wrong value
with a doubt mark ("right->marked"), counts as made wrong.
The real-looking libraries lie in a folder named "Music", which is added whole; real-all holds
them all, each case in a folder of its own, and real-all-library the same in a folder named "Library".  --out writes
every changed line and those three lists to DIR as tab-separated files.  Exits 1 where a right file became wrong."""

import argparse
import http.server
import os
import re
import subprocess
import sys
import tempfile
import threading
import urllib.parse
from collections import Counter
from concurrent.futures import ThreadPoolExecutor
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from musicdbsource import read_releases  # noqa: E402

AUDIO = (b'\xff\xfb\x90\x64' + b'\x55' * 413) * 3
HEADER = 'path\tartist\talbum\ttitle\ttrack\tyear\tdoubt'


def releases(source):
    """[(artist, comma name, year, kind, album, [titles])] in the source's order."""
    return [(r.artist, r.comma, r.year, r.kind, r.album, r.titles) for r in read_releases(source)]


def safe(name):
    return name.replace('/', '-')


def fold(text):
    return ' '.join(text.replace('/', '-').split()).casefold()


def words(text):
    return re.findall(r'\w+', text.casefold())


def split_at(n):
    """Where a release of n tracks is cut into two discs in the disc layouts and by the server."""
    return (n + 1) // 2


SPLIT_FROM = 12  # releases of this many tracks or more are laid out, and served, as two discs
# gendbfolders.py's styles, each a collection "dbs-STYLE", run offline only.
NAMING_STYLES = ['nodash', 'nodashword', 'dotted', 'thetitle', 'parent', 'albumonly', 'discdash', 'junk',
                 'artisttitle']
REAL_CASES = ['plain', 'version', 'titleonly', 'digits', 'shared', 'artistalbum', 'various', 'mixes', 'flat',
              'threepieces', 'soundtracks', 'stores', 'hyphenfolders', 'albumnames', 'numbers', 'tagtitles', 'guesses',
              'numbernames', 'bytes']
ONLINE_WAYS = ('add-musicbrainz', 'add-cddb')
# The ways that add part of a collection: (way, the folders it adds one by one).
PART_WAYS = ['add-tops', 'add-albums', 'add-artist']


# --- layouts: {path: truth}, truth = (artist, album, title, track) ----------------------------
# A text may be a tuple of texts any of which is right; None is a value the files do not
# settle, and track 0 a track they do not give.

def layouts(rels):
    seen = Counter((fold(a), fold(al)) for a, _, _, _, al, _ in rels)
    unique = [r for r in rels if seen[(fold(r[0]), fold(r[4]))] == 1]

    def album_of(kind, album):
        return '(single)' if kind == 'single' else album

    def titled(rel):
        a, _, _, kind, album, titles = rel
        for n, t in enumerate(titles, 1):
            yield '%s/%s/%02d - %s.mp3' % (safe(a), safe(album), n, safe(t)), (a, album_of(kind, album), t, n)

    def untitled(rel):
        a, _, _, kind, album, titles = rel
        for n, t in enumerate(titles, 1):
            yield '%s/%s/%02d.mp3' % (safe(a), safe(album), n), (a, album_of(kind, album), t, n)

    def comma(rel):
        a, c, _, kind, album, titles = rel
        if c == a:
            return
        for n, t in enumerate(titles, 1):
            yield '%s/%s/%02d.mp3' % (safe(c), safe(album), n), (a, album_of(kind, album), t, n)

    def remaster(rel):
        a, _, _, kind, album, titles = rel
        if kind != 'album':
            return
        for n, t in enumerate(titles, 1):
            yield '%s/%s (2011 Remaster)/%02d.mp3' % (safe(a), safe(album), n), (a, album, t, n)

    def unsorted(rel):
        a, _, _, _, _, titles = rel
        for t in titles[:2]:
            yield 'Unsorted/%s - %s.mp3' % (safe(a), safe(t)), (a, None, t, 0)

    def discs(rel, with_titles):
        a, _, _, kind, album, titles = rel
        if len(titles) < SPLIT_FROM:
            return
        cut = split_at(len(titles))
        for n, t in enumerate(titles, 1):
            disc, pos = (1, n) if n <= cut else (2, n - cut)
            folder = ('CD%d' if (n % 2 or not with_titles) else 'Disc %d') % disc
            name = '%02d - %s.mp3' % (pos, safe(t)) if with_titles else '%02d.mp3' % pos
            yield '%s/%s/%s/%s' % (safe(a), safe(album), folder, name), (a, album_of(kind, album), t, pos)

    def build(gen):
        truth = {}
        for rel in unique:
            for path, want in gen(rel):
                truth.setdefault(path, want)
        return truth

    def style(name):
        """gendbfolders.py's naming style; a single's album is its title or "(single)"."""
        import gendbfolders

        def gen(rel):
            a, _, _, kind, album, titles = rel
            for n, t in enumerate(titles, 1):
                path, title, track, _ = gendbfolders.layout(name, {'artist': a, 'album': album, 'tracks': titles},
                                                            n, t)
                yield path, (a, (album, '(single)') if kind == 'single' else album, title, track)
        return gen

    unsorted_truth = build(unsorted)
    styles = {}
    for name in NAMING_STYLES:
        styles['dbs-' + name] = build(style(name))
    # A title two artists' releases share is left out: either could be meant.
    return {
        'db-titled': build(titled),
        'db-untitled': build(untitled),
        'db-comma': build(comma),
        'db-remaster': build(remaster),
        'db-unsorted': unsorted_truth,
        'db-discs-titled': build(lambda r: discs(r, True)),
        'db-discs-untitled': build(lambda r: discs(r, False)),
        **styles,
    }


def write_layout(root, truth):
    for rel in truth:
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(AUDIO)


def generated(root, name):
    """Writes a generated collection; returns {relative path: truth} as far as it is known."""
    truth = {}
    if name.startswith('gen-'):
        import gencollection
        rows = gencollection.generate(root, seed=int(name[4:]), albums=40)
        for path, _, artist, album, title, track in rows:
            truth[os.path.relpath(path, root)] = (artist, album or None, title, int(track))
    elif name == 'hard':
        import genhardcases
        for path, _, artist, album, title, _ in genhardcases.generate(root):
            truth[os.path.relpath(path, root)] = (artist, album or None, title, 0)
    elif name in ('real-all', 'real-all-library'):
        # Every real-looking case in one library, each in a folder of its own between the
        # added folder and the artists' (as "Music/CDs/Artist/Album/").
        import genrealalbums
        for case in REAL_CASES:
            for rel, want in genrealalbums.generate_case(os.path.join(root, case), case).items():
                truth[os.path.join(case, rel)] = want
    elif name.startswith('real-'):
        import genrealalbums
        truth = genrealalbums.generate_case(root, name[5:])
    return truth


# --- the local server ----------------------------------------------------------------------

class Catalogue:
    def __init__(self, rels):
        self.rels = rels
        self.ids = {}
        for i, r in enumerate(rels):
            self.ids['%08x-0000-4000-8000-%012x' % (i + 1, i + 1)] = i
        self.two_media = False

    def rid(self, i):
        return '%08x-0000-4000-8000-%012x' % (i + 1, i + 1)

    def disc(self, i):
        return '%08x' % (0x10000000 + i)

    def artist_matches(self, asked, rel):
        w = words(asked)
        return bool(w) and all(x in words(rel[0]) + words(rel[1]) for x in w)

    def search(self, artist, album, recording):
        """Release indexes a text search lists, with the recording's title where asked."""
        out = []
        for i, r in enumerate(self.rels):
            if artist and not self.artist_matches(artist, r):
                continue
            if album and not all(x in words(r[4]) for x in words(album)):
                continue
            if recording:
                for t in r[5]:
                    if words(recording) and all(x in words(t) for x in words(recording)):
                        out.append((i, t))
            else:
                out.append((i, None))
        return out


NS = ('xmlns="http://musicbrainz.org/ns/mmd-2.0#" xmlns:ns2="http://musicbrainz.org/ns/ext#-2.0"')
TYPES = {'album': 'Album', 'single': 'Single', 'ep': 'EP', 'compilation': 'Album', 'live': 'Album'}


def group(kind):
    secondary = {'compilation': '<secondary-type-list><secondary-type>Compilation</secondary-type>'
                                '</secondary-type-list>',
                 'live': '<secondary-type-list><secondary-type>Live</secondary-type></secondary-type-list>'}
    t = TYPES.get(kind, 'Other')
    shown = {'compilation': 'Compilation', 'live': 'Live'}.get(kind, t)
    return ('<status>Official</status><release-group type="%s"><primary-type>%s</primary-type>%s'
            '</release-group>' % (shown, t, secondary.get(kind, '')))


def credit(name):
    return ('<artist-credit><name-credit><artist id="a1"><name>%s</name></artist></name-credit>'
            '</artist-credit>' % escape(name))


def make_handler(cat):
    class Handler(http.server.BaseHTTPRequestHandler):
        def reply(self, body, kind='application/xml; charset=UTF-8'):
            data = body.encode('utf-8')
            self.send_response(200)
            self.send_header('Content-Type', kind)
            self.send_header('Content-Length', str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            q = urllib.parse.parse_qs(url.query)
            if url.path in ('/ws/2/release/', '/ws/2/recording/'):
                query = q.get('query', [''])[0]

                def phrase(field):
                    m = re.search(field + r':"((?:[^"\\]|\\.)*)"', query)
                    return m.group(1).replace('\\"', '"') if m else ''
                hits = cat.search(phrase('artist'), phrase('release'),
                                  phrase('recording') if url.path == '/ws/2/recording/' else '')
                hits = hits[:25]
                if url.path == '/ws/2/release/':
                    body = ''.join('<release id="%s" ns2:score="100"><title>%s</title>%s%s<date>%s</date>'
                                   '</release>' % (cat.rid(i), escape(cat.rels[i][4]), group(cat.rels[i][3]),
                                                   credit(cat.rels[i][0]), cat.rels[i][2])
                                   for i, _ in hits)
                    self.reply('<?xml version="1.0" encoding="UTF-8"?><metadata %s><release-list count="%d" '
                               'offset="0">%s</release-list></metadata>' % (NS, len(hits), body))
                else:
                    body = ''.join('<recording id="r%d" ns2:score="100"><title>%s</title>%s<release-list>'
                                   '<release id="%s"><title>%s</title>%s</release></release-list></recording>'
                                   % (k, escape(t), credit(cat.rels[i][0]), cat.rid(i), escape(cat.rels[i][4]),
                                      group(cat.rels[i][3]))
                                   for k, (i, t) in enumerate(hits))
                    self.reply('<?xml version="1.0" encoding="UTF-8"?><metadata %s><recording-list count="%d" '
                               'offset="0">%s</recording-list></metadata>' % (NS, len(hits), body))
                return
            if url.path.startswith('/ws/2/release/'):
                i = cat.ids.get(url.path[len('/ws/2/release/'):])
                if i is None:
                    self.send_error(404)
                    return
                a, _, year, kind, album, titles = cat.rels[i]
                media = [len(titles)]
                if cat.two_media and len(titles) >= SPLIT_FROM:
                    media = [split_at(len(titles)), len(titles) - split_at(len(titles))]
                lists, n = '', 0
                for m, count in enumerate(media, 1):
                    tracks = ''
                    for p in range(1, count + 1):
                        tracks += ('<track id="t%d"><position>%d</position><number>%d</number><title>%s</title>'
                                   '<recording id="r%d"><title>%s</title></recording></track>'
                                   % (n, p, p, escape(titles[n]), n, escape(titles[n])))
                        n += 1
                    lists += ('<medium><position>%d</position><track-list count="%d">%s</track-list></medium>'
                              % (m, count, tracks))
                self.reply('<?xml version="1.0" encoding="UTF-8"?><metadata %s><release id="%s"><title>%s'
                           '</title>%s%s<date>%s</date><medium-list count="%d">%s</medium-list></release>'
                           '</metadata>' % (NS, cat.rid(i), escape(album), group(kind), credit(a), year,
                                            len(media), lists))
                return
            if url.path == '/~cddb/cddb.cgi':
                cmd = urllib.parse.unquote_plus(url.query.split('&', 1)[0].split('=', 1)[-1])
                rest = cmd.split(' ', 2)[-1] if cmd.startswith('cddb album ') else ''
                artist, _, album = rest.partition(' / ')
                hits = cat.search(artist, album, '')
                if not hits:
                    self.reply('202 No match found\r\n', 'text/plain; charset=UTF-8')
                    return
                lines = ''.join('misc %s %s / %s\r\n' % (cat.disc(i), cat.rels[i][0], cat.rels[i][4])
                                for i, _ in hits)
                self.reply("211 Found inexact matches, list follows (until terminating `.')\r\n%s.\r\n" % lines,
                           'text/plain; charset=UTF-8')
                return
            if url.path.startswith('/freedb/misc/'):
                disc = url.path[len('/freedb/misc/'):]
                for i in range(len(cat.rels)):
                    if cat.disc(i) == disc:
                        a, _, year, _, album, titles = cat.rels[i]
                        rec = '# xmcd\r\nDISCID=%s\r\nDTITLE=%s / %s\r\nDYEAR=%s\r\n' % (disc, a, album, year)
                        rec += ''.join('TTITLE%d=%s\r\n' % (k, t) for k, t in enumerate(titles))
                        self.reply(rec + '.\r\n', 'text/plain; charset=UTF-8')
                        return
            self.send_error(404)

        def log_message(self, *args):
            pass
    return Handler


SHARD_COST = 20  # artist folders' album folders, or loose files, per shard of an online run


def write_shards(root, into):
    """Links the collection's files into shards under `into` for the online runs, which wait a
    second between requests.  An album folder stays whole and so, where it holds no more than
    SHARD_COST of them, does an artist's folder (or a container's); a folder of loose files is
    cut into pieces of SHARD_COST files.  Returns the shards' roots."""
    artists, loose = {}, {}
    for folder, _, names in os.walk(root):
        for n in sorted(names):
            if n.lower().endswith('.mp3'):
                rel = os.path.relpath(os.path.join(folder, n), root)
                if rel.count(os.sep) >= 2:
                    artists.setdefault(rel.split(os.sep)[0], {}).setdefault(os.path.dirname(rel), []).append(rel)
                else:
                    loose.setdefault(os.path.dirname(rel), []).append(rel)
    pieces = []  # (cost, files): an album folder costs 1, a loose file 1
    for key in sorted(artists):
        albums = [files for _, files in sorted(artists[key].items())]
        for i in range(0, len(albums), SHARD_COST):
            part = albums[i:i + SHARD_COST]
            pieces.append((len(part), [rel for files in part for rel in files]))
    for key in sorted(loose):
        files = loose[key]
        pieces += [(len(files[i:i + SHARD_COST]), files[i:i + SHARD_COST]) for i in range(0, len(files), SHARD_COST)]
    shards = []  # [cost, files], filled largest piece first
    for cost, files in sorted(pieces, key=lambda p: -p[0]):
        fits = [s for s in shards if s[0] + cost <= SHARD_COST]
        if fits:
            shard = min(fits, key=lambda s: s[0])
        else:
            shard = [0, []]
            shards.append(shard)
        shard[0] += cost
        shard[1] += files
    roots = []
    for k, (_, files) in enumerate(shards):
        part = os.path.join(into, '%03d' % k)
        for rel in files:
            os.makedirs(os.path.dirname(os.path.join(part, rel)), exist_ok=True)
            os.link(os.path.join(root, rel), os.path.join(part, rel))
        roots.append(part)
    return roots


def settings(path, source):
    """Online lookup without asking, without the built-in database; 0 MusicBrainz, 1 CDDB."""
    items = [('[d1]', '#FALSE#'), ('[h1]', '1'), ('[h9]', '#TRUE#'), ('[h10]', str(source)),
             ('[h11]', '#FALSE#'), ('[g4]', '#FALSE#')]
    with open(path, 'w', encoding='utf-8', newline='') as f:
        for key, value in items:
            f.write('"%s"\r\n%s\r\n' % (key, value))


def files_of(root):
    """Every .mp3 under root, relative to it (names that are not UTF-8 as os.walk gives them)."""
    return sorted(os.path.relpath(os.path.join(d, n), root) for d, _, names in os.walk(root)
                  for n in names if n.lower().endswith('.mp3'))


def shown(text):
    """A name as the bench prints it where its bytes are not UTF-8: each stray byte a "?"."""
    return os.fsencode(text).decode('utf-8', 'replace').replace('\ufffd', '?')


def skeleton(text):
    """A name with every run of letters beyond ASCII, stray bytes, "?" and "\\xNN" escapes as one
    "*": how a build that prints such names its own way still finds them."""
    return re.sub(r'(\\x[0-9A-Fa-f]{2}|[^\x00-\x7f]|\?)+', '*', text)


class Paths:
    """Finds a collection's file from the path a bench printed for it."""

    def __init__(self, root):
        self.root = root
        self.exact = {}
        self.loose = {}
        for rel in files_of(root):
            self.exact[rel] = rel
            self.exact.setdefault(shown(rel), rel)
            self.loose.setdefault(skeleton(shown(rel)), []).append(rel)

    def find(self, printed):
        for base in (self.root, shown(self.root)):
            if printed.startswith(base + os.sep):
                rel = printed[len(base) + 1:]
                break
        else:
            return printed
        if rel in self.exact:
            return self.exact[rel]
        loose = self.loose.get(skeleton(rel), [])
        return loose[0] if len(loose) == 1 else printed


def parts(root, way):
    """The folders add-tops, add-albums or add-artist adds one by one."""
    out = []
    for d, dirs, names in os.walk(root):
        dirs.sort()
        files = [n for n in names if n.lower().endswith('.mp3')]
        if d == root:
            if way == 'add-tops':
                out += [os.path.join(root, x) for x in dirs]
            continue
        if way == 'add-albums' and files:
            out.append(d)
        elif way == 'add-artist' and not files and len(dirs) == 1:
            below = os.path.join(d, dirs[0])
            if any(n.lower().endswith('.mp3') for n in os.listdir(below)):
                out.append(d)
    return out


def run(bench, args, paths):
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    for name in ('http_proxy', 'HTTP_PROXY', 'https_proxy', 'HTTPS_PROXY', 'all_proxy', 'ALL_PROXY'):
        env.pop(name, None)
    done = subprocess.run([bench] + args, capture_output=True, timeout=3600, env=env)
    assert done.returncode == 0, done.stderr.decode('utf-8', 'replace')
    lines = done.stdout.split(b'\n')
    assert lines[0].decode('utf-8') == HEADER, lines[0]
    rows = {}
    for line in lines[1:]:
        if line and not line.startswith(b'#'):
            f = line.split(b'\t')
            rows[paths.find(f[0].decode('utf-8', 'surrogateescape'))] = [x.decode('utf-8', 'replace') for x in f[1:]]
    return rows


def article_first(text):
    """"beatles, the" as "the beatles": the sorting form of a name is the name."""
    m = re.fullmatch(r'(.*), (the|a|an)', text)
    return '%s %s' % (m.group(2), m.group(1)) if m else text


def same(got, wanted, artist=False):
    """Whether got is the wanted text, or one of a tuple of them, without case, blanks and
    bracketed pieces (a version or a year the name adds).  A "/" no name can hold may be
    written as a hyphen or a blank ("AC DC" for "AC/DC")."""
    texts = wanted if isinstance(wanted, tuple) else (wanted,)
    for w in texts + tuple(t.replace('/', ' ') for t in texts if '/' in t):
        g, w = fold(got), fold(w)
        if artist:
            g, w = article_first(g), article_first(w)
        if g == w or re.sub(r'\s*[\(\[].*?[\)\]]', '', g) == re.sub(r'\s*[\(\[].*?[\)\]]', '', w):
            return True
    return False


def judge(row, want):
    """'right', 'unsure' (a value differs or is empty but carries a doubt mark) or 'wrong'; a
    file the bench did not list is 'unlisted'."""
    if want is None:
        return None
    if row is None:
        return 'unlisted'
    artist, album, title, track = want
    marks = [int(d) for d in row[5].split(',')]
    state = 'right'
    checks = [(0, row[0], artist), (1, row[1], album), (2, row[2], title)]
    for item, got, wanted in checks:
        if wanted is None or same(got, wanted, item == 0):
            continue
        if got == '' or marks[item] != 0:
            state = 'unsure'
        else:
            return 'wrong'
    if track:
        got = int(row[3]) if row[3].isdigit() else 0
        if got != track:
            if got == 0 or marks[3] != 0:
                state = 'unsure'
            else:
                return 'wrong'
    return state


def marked_wrong(row, want):
    """Whether a value of row is not empty, differs from the truth and carries a doubt mark: a
    wrong value, marked (judge calls the file 'unsure').  Where the truth is "" (the files do not
    give the value) a marked guess is no wrong value."""
    if row is None or want is None:
        return False
    marks = [int(d) for d in row[5].split(',')]
    for item, wanted in enumerate(want[:3]):
        if wanted and row[item] != '' and marks[item] != 0 and not same(row[item], wanted, item == 0):
            return True
    got = int(row[3]) if row[3].isdigit() else 0
    return bool(want[3]) and got not in (0, want[3]) and marks[3] != 0


ITEMS = ['artist', 'album', 'title', 'track']


def kind_of(old, new):
    if old is None or new is None:
        return 'listed' if old is None else 'unlisted'
    names = ['artist', 'album', 'title', 'track', 'year', 'doubt']
    changed = [names[k] for k in range(6) if old[k] != new[k]]
    sure_before = all(d == '0' for d in old[5].split(','))
    sure_after = all(d == '0' for d in new[5].split(','))
    mark = ''
    if sure_before and not sure_after:
        mark = ', sure->unsure'
    elif not sure_before and sure_after:
        mark = ', unsure->sure'
    return '+'.join(changed) + mark


def mark_moves(old, new):
    """(items that gained a doubt mark, items that lost theirs), of artist, album, title, track."""
    if old is None or new is None:
        return [], []
    before = [d != '0' for d in old[5].split(',')]
    after = [d != '0' for d in new[5].split(',')]
    gained = [ITEMS[k] for k in range(len(ITEMS)) if after[k] and not before[k]]
    lost = [ITEMS[k] for k in range(len(ITEMS)) if before[k] and not after[k]]
    return gained, lost


def ways_of(name, whole):
    ways = ['propose', 'add', 'add-nodb']
    if not whole:
        ways += [w + db for w in PART_WAYS for db in ('', '-nodb')]
    return ways if name.startswith('dbs-') else ways + list(ONLINE_WAYS)


def show_truth(want):
    def one(v):
        return '' if v is None else v if isinstance(v, str) else ' or '.join(v)
    return ' | '.join([one(want[0]), one(want[1]), one(want[2]), str(want[3] or '')])


def main(argv):
    p = argparse.ArgumentParser()
    p.add_argument('before')
    p.add_argument('after')
    p.add_argument('--source', default=os.path.join(HERE, '..', 'data', 'musicdb.txt'))
    p.add_argument('--only', action='append', help='a collection to run (gen-1, real-plain, dbs-nodash ...)')
    p.add_argument('--offline', action='store_true', help='leave the ways against the local server out')
    p.add_argument('--whole', action='store_true', help='add each collection whole only, not folder by folder')
    p.add_argument('--show', action='store_true', help='print each kind\'s example lines')
    p.add_argument('--wrong', action='store_true', help='list the files still wrong afterwards')
    p.add_argument('--jobs', type=int, default=max(2, (os.cpu_count() or 4) // 2),
                   help='offline runs side by side (the online ones, which mostly wait, all go at once)')
    p.add_argument('--online-jobs', type=int, default=128, help='online runs side by side')
    p.add_argument('--examples', type=int, default=3, help='files shown per group of the unsure and sure lists')
    p.add_argument('--out', help='a folder for the full lists, tab-separated')
    args = p.parse_args(argv)
    # Names that are not UTF-8 are printed with their stray bytes escaped.
    sys.stdout.reconfigure(errors='backslashreplace')
    for bench in (args.before, args.after):
        # Without its database files beside it a bench's add runs as add --no-db, silently.
        missing = [n for n in ('metadata.dat', 'metaindex.dat')
                   if not os.path.isfile(os.path.join(os.path.dirname(os.path.abspath(bench)), n))]
        if missing:
            p.error('%s: no %s beside it (build the musicdb target)' % (bench, ' or '.join(missing)))
    rels = releases(args.source)
    cat = Catalogue(rels)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), make_handler(cat))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    host = '127.0.0.1:%d' % server.server_address[1]
    discs = Catalogue(rels)
    discs.two_media = True
    disc_server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), make_handler(discs))
    threading.Thread(target=disc_server.serve_forever, daemon=True).start()
    disc_host = '127.0.0.1:%d' % disc_server.server_address[1]

    all_layouts = layouts(rels)
    collections = ['gen-1', 'gen-2', 'hard'] + list(all_layouts.keys()) + ['real-' + c for c in REAL_CASES] + \
        ['real-all', 'real-all-library']
    if args.only:
        unknown = set(args.only) - set(collections)
        if unknown:
            p.error('unknown collection: %s' % ', '.join(sorted(unknown)))
        collections = [c for c in collections if c in args.only]
    ways = {name: [w for w in ways_of(name, args.whole) if not (args.offline and w in ONLINE_WAYS)]
            for name in collections}
    worse = []
    unsure, sure = [], []
    changes = []
    with tempfile.TemporaryDirectory() as tmp:
        options = {0: os.path.join(tmp, 'mb.dat'), 1: os.path.join(tmp, 'cddb.dat')}
        settings(options[0], 0)
        settings(options[1], 1)
        truths, online, offline, shards = {}, [], [], {}
        for name in collections:
            root = os.path.join(tmp, name)
            if name.startswith('real-'):
                # The real-looking libraries lie in the folder users add: the library's own
                # folder, whose name (a container's) gives no value, holds its top folders.
                # real-all-library lies in a folder of another name ("Library"), which is
                # added whole too.
                root = os.path.join(root, 'Library' if name == 'real-all-library' else 'Music')
            os.makedirs(root)
            if name in all_layouts:
                truths[name] = all_layouts[name]
                write_layout(root, truths[name])
            else:
                truths[name] = generated(root, name)
            # The disc layouts' releases are served as two media: their own server.
            h = host
            if name.startswith('db-discs'):
                h = disc_host
            commands = {'propose': ['propose'], 'add': ['add'], 'add-nodb': ['add', '--no-db'],
                        'add-musicbrainz': ['add', '--settings', options[0], '--host', h],
                        'add-cddb': ['add', '--settings', options[1], '--host', h]}
            for way in PART_WAYS:
                commands[way], commands[way + '-nodb'] = commands['add'], commands['add-nodb']
            paths = Paths(root)
            for way in ways[name]:
                is_online = way in ONLINE_WAYS
                if is_online and name not in shards:
                    shards[name] = write_shards(root, root + '.shards')
                if is_online:
                    dirs = [(part, Paths(part)) for part in shards[name]]
                elif way.replace('-nodb', '') in PART_WAYS:
                    dirs = [(part, paths) for part in parts(root, way.replace('-nodb', ''))]
                else:
                    dirs = [(root, paths)]
                for bench in (args.before, args.after):
                    for part, found in dirs:
                        job = ((name, way, bench, part), bench, commands[way][:1] + [part] + commands[way][1:], found)
                        (online if is_online else offline).append(job)
        # The online clients wait a second between requests: those runs go side by side, many
        # more at once than there are cores.
        with ThreadPoolExecutor(max_workers=args.online_jobs) as waiting, \
                ThreadPoolExecutor(max_workers=args.jobs) as working:
            futures = [(key, waiting.submit(run, bench, cmd, found)) for key, bench, cmd, found in online]
            futures += [(key, working.submit(run, bench, cmd, found)) for key, bench, cmd, found in offline]
            results = {}
            for key, f in futures:
                results.setdefault(key[:3], {}).update(f.result())
        for name in collections:
            truth = truths[name]
            for way in ways[name]:
                old = results.get((name, way, args.before), {})
                new = results.get((name, way, args.after), {})
                listed = set(old) | set(new)

                def move_of(q):
                    want = truth.get(q)
                    if not want:
                        return 'no truth'
                    move = '%s->%s' % (judge(old.get(q), want), judge(new.get(q), want))
                    # A right file given a wrong value with a doubt mark is made wrong all the same.
                    return 'right->marked' if move == 'right->unsure' and marked_wrong(new.get(q), want) else move
                kinds = Counter()
                examples = {}
                for path in sorted(listed):
                    if old.get(path) == new.get(path):
                        continue
                    key = (kind_of(old.get(path), new.get(path)), move_of(path))
                    kinds[key] += 1
                    examples.setdefault(key, (path, old.get(path) or ['(unlisted)'], new.get(path) or ['(unlisted)']))
                    entry = (name, way, path, key[0], key[1], old.get(path), new.get(path), truth.get(path))
                    changes.append(entry)
                    if key[1] in ('right->unlisted', 'right->marked') or \
                            (key[1].endswith('->wrong') and not key[1].startswith('wrong')):
                        worse.append(entry)
                    gained, lost = mark_moves(old.get(path), new.get(path))
                    if gained:
                        unsure.append(entry + ('+'.join(gained),))
                    if lost:
                        sure.append(entry + ('+'.join(lost),))
                sure_to_unsure = sum(n for (k, _), n in kinds.items() if 'sure->unsure' in k)
                states = Counter(judge(new.get(q), truth.get(q)) for q in listed if truth.get(q))
                print('%-20s %-16s %5d files, %4d changed, %3d sure->unsure; after: %s'
                      % (name, way, len(listed), sum(kinds.values()), sure_to_unsure,
                         ', '.join('%s %d' % kv for kv in sorted(states.items()))))
                for key, (path, o, n) in sorted(examples.items()):
                    print('    %4d  %-40s %-16s e.g. %s' % (kinds[key], key[0], key[1], path))
                    if args.show:
                        print('            before %s' % ' | '.join(o))
                        print('            after  %s' % ' | '.join(n))
                if args.wrong:
                    for q in sorted(new):
                        if truth.get(q) and judge(new[q], truth[q]) == 'wrong':
                            print('    wrong after: %s: %s (want %s)' % (q, ' | '.join(new[q]), truth[q]))
    server.shutdown()
    disc_server.shutdown()

    def values(row):
        return ' | '.join(row) if row is not None else '(unlisted)'

    def line(e):
        return '%s %s: %s\n        before %s\n        after  %s\n        truth  %s' % (
            e[0], e[1], e[2], values(e[5]), values(e[6]), show_truth(e[7]) if e[7] else '(none)')

    print('\nright -> wrong: %d' % len(worse))
    for e in worse:
        print('    ' + line(e))
    for title, entries in (('became unsure (an item gained its doubt mark)', unsure),
                           ('became sure (an item lost its doubt mark)', sure)):
        files = len({(e[0], e[2]) for e in entries})
        print('\n%s: %d lines (a file in one way), %d files' % (title, len(entries), files))
        groups = Counter((e[0], e[1], e[8], e[4]) for e in entries)
        shown = Counter()
        for (name, way, items, move), n in sorted(groups.items()):
            print('    %4d  %-20s %-16s %-22s %s' % (n, name, way, items, move))
            for e in entries:
                if (e[0], e[1], e[8], e[4]) == (name, way, items, move) and shown[(name, way, items, move)] < args.examples:
                    shown[(name, way, items, move)] += 1
                    print('              ' + line(e).replace('\n', '\n              '))
    if args.out:
        os.makedirs(args.out, exist_ok=True)
        head = ['collection', 'way', 'path', 'kind', 'move'] + ['before ' + c for c in HEADER.split('\t')[1:]] + \
            ['after ' + c for c in HEADER.split('\t')[1:]] + ['truth']
        for file, entries, extra in (('changes.tsv', changes, []), ('right_to_wrong.tsv', worse, []),
                                     ('became_unsure.tsv', unsure, ['items']), ('became_sure.tsv', sure, ['items'])):
            with open(os.path.join(args.out, file), 'w', encoding='utf-8', errors='surrogateescape') as f:
                f.write('\t'.join(head + extra) + '\n')
                for e in entries:
                    blank = [''] * (len(HEADER.split('\t')) - 1)
                    f.write('\t'.join(list(e[:5]) + list(e[5] or blank) + list(e[6] or blank)
                                      + [show_truth(e[7]) if e[7] else ''] + list(e[8:])) + '\n')
    # One line per collection, added whole (propose, add, add-nodb and online) and folder by
    # folder: its changed lines by move (a file counts once per way), and how many became unsure.
    def added(way):
        return 'parts' if way.replace('-nodb', '') in PART_WAYS else 'whole'
    print('\nby collection (changed lines by move; became unsure):')
    moves = {}
    for e in changes:
        moves.setdefault((e[0], added(e[1])), Counter())[e[4]] += 1
    newly_unsure = Counter((e[0], added(e[1])) for e in unsure)
    for name in collections:
        for how in ('whole', 'parts'):
            if (name, how) in moves:
                m = moves[(name, how)]
                by_move = sorted(m.items(), key=lambda kv: -kv[1])
                print('    %-20s %-5s %5d: %s; became unsure %d' % (
                    name, how, sum(m.values()), ', '.join('%s %d' % kv for kv in by_move), newly_unsure[(name, how)]))
    print('\nchanged lines %d; right -> wrong %d; became unsure %d; became sure %d'
          % (len(changes), len(worse), len(unsure), len(sure)))
    return 1 if worse else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
