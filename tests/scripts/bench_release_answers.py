#!/usr/bin/python3
"""Compares two builds of fennick-bench (`propose` and `add`, offline and against a local server
that answers as a MusicBrainz and a CDDB text search do) over generated collections and the
built-in database laid out as folders, and judges every value against the files' truth.

    bench_release_answers.py OLD_BENCH NEW_BENCH [--source musicdb.txt] [--show N]

Collections: gencollection.py (seed 1), genhardcases.py, and every release of the database as
"Artist/Album/NN - Title.mp3", "Artist/Album/NN.mp3", "Artist/Album (2011 Remaster)/NN.mp3",
"Beatles, The/Album/NN - Title.mp3" (an artist named "The ..."), "Unsorted/Artist - Title.mp3",
with a live album "Artist/Album (Live)/NN.mp3" and a numbered album the database lacks
"Artist/Album II/NN.mp3" among them.  The titles of a live or a numbered album are not known:
any title given to them must carry a doubt mark.

The server lists every release of the artist whose title shares a word with the album asked
(a recording search: every release holding the title asked), compilations and live releases
first, and falls back to any artist's releases where the artist has none.

For each run it prints the counts of files whose value is another's and shows no doubt mark
("sure wrong"), and for old against new the changed lines by kind: doubt marks only (from ->
to), values (right/wrong before -> after).  Exits 1 when a file right before is wrong after."""

import collections
import http.server
import os
import re
import subprocess
import sys
import tempfile
import threading
import urllib.parse
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, '..', '..')
sys.path.insert(0, os.path.join(ROOT, 'bench'))
AUDIO = (b'\xff\xfb\x90\x64' + b'\x55' * 413) * 3

from musicdbsource import read_releases  # noqa: E402


def releases(source):
    out = [{'artist': r.artist, 'year': r.year, 'kind': r.kind, 'album': r.album, 'titles': r.titles}
           for r in read_releases(source)]
    for n, r in enumerate(out):
        r['id'] = '00000000-0000-4000-8000-%012d' % n
        r['disc'] = '%08x' % (0x10000000 + n)
    return out


def safe(name):
    return name.replace('/', '-')


def fold(text):
    return ' '.join(text.replace('/', '-').split()).casefold()


def write(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(AUDIO)


def lay_out_database(root, rels, every=None):
    """Writes the files of rels (or of every release rels[::every]); returns {path: (artist,
    album, title, track)} with None where a value is not known (a title or track given must
    then be marked)."""
    count = collections.Counter((fold(r['artist']), fold(r['album'])) for r in rels)
    names = {fold(r['album']) for r in rels}
    if every:
        rels = rels[::every]
    truth = {}
    for i, r in enumerate(rels):
        if count[(fold(r['artist']), fold(r['album']))] > 1 or not r['titles']:
            continue
        artist, album, titles = r['artist'], r['album'], r['titles']
        shape = i % 5
        if r['kind'] == 'single':
            album_truth = '(single)'
        else:
            album_truth = album
        for n, title in enumerate(titles, 1):
            if shape == 0:
                path = os.path.join(root, safe(artist), safe(album), '%02d - %s.mp3' % (n, safe(title)))
                truth[path] = (artist, album_truth, title, n)
            elif shape == 1:
                path = os.path.join(root, safe(artist), safe(album), '%02d.mp3' % n)
                truth[path] = (artist, album_truth, title, n)
            elif shape == 2:
                path = os.path.join(root, safe(artist), safe(album) + ' (2011 Remaster)', '%02d.mp3' % n)
                truth[path] = (artist, None, None, n)
            elif shape == 3:
                shown = artist
                if artist.startswith('The '):
                    shown = artist[4:] + ', The'
                path = os.path.join(root, safe(shown), safe(album), '%02d - %s.mp3' % (n, safe(title)))
                truth[path] = (artist, album_truth, title, n)
            elif n <= 3:
                path = os.path.join(root, 'Unsorted', '%s - %s.mp3' % (safe(artist), safe(title)))
                if path in truth:
                    continue
                truth[path] = (artist, None, title, None)
            else:
                continue
            write(path)
        # A live album and a numbered album the database lacks, untitled: their titles are not
        # known, so nothing given to them may be sure.
        extra = []
        if r['kind'] == 'album' and i % 4 == 0:
            extra.append(album + ' (Live)')
        if r['kind'] in ('album', 'compilation') and i % 3 == 0 and fold(album + ' II') not in names:
            extra.append(album + ' II')
        for other in extra:
            for n in range(1, min(len(titles), 4) + 1):
                path = os.path.join(root, safe(artist), safe(other), '%02d.mp3' % n)
                write(path)
                truth[path] = (artist, other, None, n)
    return truth


def read_truth_tsv(folder):
    truth = {}
    with open(os.path.join(folder, 'truth.tsv'), encoding='utf-8') as f:
        head = f.readline().rstrip('\n').split('\t')
        for line in f:
            row = dict(zip(head, line.rstrip('\n').split('\t')))
            track = row.get('track', '')
            truth[row['path']] = (row['artist'], row['album'] or None, row['title'],
                                  int(track) if track.isdigit() and int(track) > 0 else None)
    return truth


# --- the server --------------------------------------------------------------------------

NS = ('xmlns="http://musicbrainz.org/ns/mmd-2.0#" xmlns:ns2="http://musicbrainz.org/ns/ext#-2.0"')
WORD = re.compile(r'\w+', re.UNICODE)


def words(text):
    return set(WORD.findall(text.casefold()))


class Handler(http.server.BaseHTTPRequestHandler):
    rels = []

    def hits(self, artist, album, title):
        def order(r):
            return 0 if r['kind'] in ('compilation', 'live') else 1
        found = []
        for r in self.rels:
            if album and not (words(album) & words(r['album'])):
                continue
            if title and not any(t.casefold() == title.casefold() for t in r['titles']):
                continue
            found.append(r)
        mine = [r for r in found if words(artist) & words(r['artist'])]
        return sorted(mine or found, key=order)[:25]

    def credit(self, r):
        return ('<artist-credit><name-credit><artist id="a"><name>%s</name></artist></name-credit>'
                '</artist-credit>' % escape(r['artist']))

    def group(self, r):
        kind = {'album': 'Album', 'single': 'Single', 'ep': 'EP', 'compilation': 'Compilation',
                'live': 'Live'}.get(r['kind'], 'Other')
        return ('<status>Official</status><release-group type="%s"><primary-type>%s</primary-type>'
                '</release-group>' % (kind, kind))

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        q = urllib.parse.parse_qs(url.query)
        body = None
        if url.path in ('/ws/2/release/', '/ws/2/recording/'):
            query = q.get('query', [''])[0]

            def phrase(field):
                m = re.search(field + r':"((?:[^"\\]|\\.)*)"', query)
                return m.group(1).replace('\\"', '"').replace('\\\\', '\\') if m else ''
            artist, album, title = phrase('artist'), phrase('release'), phrase('recording')
            hits = self.hits(artist, album, title)
            if url.path == '/ws/2/release/':
                items = ''.join('<release id="%s" ns2:score="100"><title>%s</title>%s%s<date>%s</date>'
                                '</release>' % (r['id'], escape(r['album']), self.group(r), self.credit(r),
                                                r['year']) for r in hits)
                body = ('<?xml version="1.0" encoding="UTF-8"?><metadata %s><release-list count="%d" '
                        'offset="0">%s</release-list></metadata>' % (NS, len(hits), items))
            else:
                items = ''.join('<recording id="r%d" ns2:score="100"><title>%s</title>%s<release-list>'
                                '<release id="%s"><title>%s</title>%s</release></release-list></recording>'
                                % (k, escape(title), self.credit(r), r['id'], escape(r['album']), self.group(r))
                                for k, r in enumerate(hits))
                body = ('<?xml version="1.0" encoding="UTF-8"?><metadata %s><recording-list count="%d" '
                        'offset="0">%s</recording-list></metadata>' % (NS, len(hits), items))
        elif url.path.startswith('/ws/2/release/'):
            rid = url.path[len('/ws/2/release/'):]
            r = next((r for r in self.rels if r['id'] == rid), None)
            if r:
                tracks = ''.join('<track id="t%d"><position>%d</position><number>%d</number><title>%s</title>'
                                 '<recording id="q%d"><title>%s</title></recording></track>'
                                 % (n, n, n, escape(t), n, escape(t)) for n, t in enumerate(r['titles'], 1))
                body = ('<?xml version="1.0" encoding="UTF-8"?><metadata %s><release id="%s"><title>%s</title>'
                        '%s%s<date>%s</date><medium-list count="1"><medium><position>1</position>'
                        '<track-list count="%d">%s</track-list></medium></medium-list></release></metadata>'
                        % (NS, r['id'], escape(r['album']), self.group(r), self.credit(r), r['year'],
                           len(r['titles']), tracks))
        elif url.path == '/~cddb/cddb.cgi':
            cmd = q.get('cmd', [''])[0]
            m = re.match(r'cddb album (.*) / (.*)$', cmd)
            hits = self.hits(m.group(1), m.group(2), '') if m else []
            lines = ['misc %s %s / %s' % (r['disc'], r['artist'], r['album']) for r in hits]
            if not hits:
                body = '202 No match found\r\n'
            elif len(hits) == 1:
                body = '200 ' + lines[0] + '\r\n'
            else:
                body = '211 Found inexact matches, list follows\r\n' + '\r\n'.join(lines) + '\r\n.\r\n'
        elif url.path.startswith('/freedb/misc/'):
            disc = url.path[len('/freedb/misc/'):]
            r = next((r for r in self.rels if r['disc'] == disc), None)
            if r:
                body = ('# xmcd\r\nDISCID=%s\r\nDTITLE=%s / %s\r\nDYEAR=%s\r\n' % (disc, r['artist'], r['album'],
                                                                                 r['year'])
                        + ''.join('TTITLE%d=%s\r\n' % (n, t) for n, t in enumerate(r['titles']))
                        + '.\r\n')
        if body is None:
            self.send_error(404)
            return
        data = body.encode('utf-8')
        self.send_response(200)
        self.send_header('Content-Type', 'text/plain; charset=UTF-8')
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


def settings(path, source):
    items = [('[d1]', '#FALSE#'), ('[h1]', '1'), ('[h9]', '#TRUE#'), ('[h10]', str(source)),
             ('[h11]', '#FALSE#'), ('[g4]', '#FALSE#')]
    with open(path, 'w', encoding='utf-8', newline='') as f:
        for key, value in items:
            f.write('"%s"\r\n%s\r\n' % (key, value))


# --- runs and judgement ---------------------------------------------------------------------

def run(bench, args):
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    for name in ('http_proxy', 'HTTP_PROXY', 'https_proxy', 'HTTPS_PROXY', 'all_proxy', 'ALL_PROXY'):
        env.pop(name, None)
    done = subprocess.run([bench] + args, capture_output=True, timeout=3000, env=env)
    assert done.returncode == 0, done.stderr.decode('utf-8', 'replace')[-2000:]
    rows = {}
    for line in done.stdout.decode('utf-8').split('\n')[1:]:
        if line and not line.startswith('#'):
            f = line.split('\t')
            rows[f[0]] = f
    return rows


def judge(row, want):
    """'right', 'wrong' (a value not the file's shown without a doubt mark), or 'unsure' (a
    value not the file's, or not known, marked)."""
    marks = [int(d) for d in row[6].split(',')]
    got = [row[1], row[2], row[3], row[4]]
    state = 'right'
    for item in range(4):
        wanted = want[item]
        value = got[item]
        if item == 3:
            if wanted is None:
                continue  # "Unsorted/Artist - Title.mp3": its number on the release found is not known
            same = value.isdigit() and int(value) == wanted
        else:
            same = wanted is not None and fold(value) == fold(wanted)
        if same or value == '':
            continue
        if wanted is None and item == 1 and not marks[item]:
            continue  # an album the file does not know: the folder's or a tag's
        if marks[item]:
            state = 'unsure' if state == 'right' else state
        else:
            return 'wrong'
    return state


def compare(name, truth, old, new, show, report):
    values = collections.Counter()
    doubts = collections.Counter()
    examples = collections.defaultdict(list)
    worse = 0
    sure_wrong = [0, 0]
    marked32 = [0, 0]
    for path, want in truth.items():
        a, b = old.get(path), new.get(path)
        if a is None or b is None:
            continue
        ja, jb = judge(a, want), judge(b, want)
        sure_wrong[0] += ja == 'wrong'
        sure_wrong[1] += jb == 'wrong'
        marked32[0] += any(int(d) & 32 for d in a[6].split(','))
        marked32[1] += any(int(d) & 32 for d in b[6].split(','))
        if a[1:] == b[1:]:
            continue
        if a[1:6] == b[1:6]:
            kind = 'doubt %s -> %s (values %s before)' % (a[6], b[6], ja)
            doubts[kind] += 1
        else:
            kind = 'values %s -> %s' % (ja, jb)
            values[kind] += 1
        worse += ja == 'right' and jb == 'wrong'
        if len(examples[kind]) < show:
            examples[kind].append('    %s\n      old %s\n      new %s' % (path, ' | '.join(a[1:]), ' | '.join(b[1:])))
    report.append('%s: %d files; sure wrong %d -> %d; files marked 32: %d -> %d; right -> wrong: %d'
                  % (name, len(truth), sure_wrong[0], sure_wrong[1], marked32[0], marked32[1], worse))
    if os.environ.get('SHOW_WRONG'):
        for path, want in truth.items():
            if path in new and judge(new[path], want) == 'wrong':
                report.append('    still wrong: %s\n      new %s\n      want %s'
                              % (path, ' | '.join(new[path][1:]), want))
    for kind, n in sorted(values.items()) + sorted(doubts.items()):
        report.append('  %5d  %s' % (n, kind))
        report.extend(examples[kind])
    return worse


def main(argv):
    show = 3
    if '--show' in argv:
        show = int(argv[argv.index('--show') + 1])
    source = os.path.join(ROOT, 'data', 'musicdb.txt')
    if '--source' in argv:
        source = argv[argv.index('--source') + 1]
    old_bench, new_bench = argv[0], argv[1]
    rels = releases(source)
    Handler.rels = rels
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    host = '127.0.0.1:%d' % server.server_address[1]
    try:
        with tempfile.TemporaryDirectory() as tmp:
            cols = {}
            for name, albums in (('generated', '40'), ('generated, small', '6')):
                gen = os.path.join(tmp, name.replace(', ', '_'))
                subprocess.run([sys.executable, os.path.join(ROOT, 'bench', 'gencollection.py'), gen,
                                '--albums', albums], check=True, capture_output=True)
                cols[name] = (gen, read_truth_tsv(gen))
            hard = os.path.join(tmp, 'hard')
            subprocess.run([sys.executable, os.path.join(ROOT, 'bench', 'genhardcases.py'), hard], check=True,
                           capture_output=True)
            hard_truth = {}
            with open(os.path.join(hard, 'truth.tsv'), encoding='utf-8') as f:
                head = f.readline().rstrip('\n').split('\t')
                for line in f:
                    row = dict(zip(head, line.rstrip('\n').split('\t')))
                    hard_truth[row['path']] = (row['artist'], row.get('album') or None, row['title'], None)
            cols['hard cases'] = (hard, hard_truth)
            db = os.path.join(tmp, 'db')
            cols['database as folders'] = (db, lay_out_database(db, rels))
            # MusicBrainz takes a request a second: a part of the database for it.
            small = os.path.join(tmp, 'db_small')
            cols['database as folders, every 6th release'] = (small, lay_out_database(small, rels, 6))
            options = [os.path.join(tmp, 'mb.dat'), os.path.join(tmp, 'cddb.dat')]
            settings(options[0], 0)
            settings(options[1], 1)
            modes = {'propose': lambda d: ['propose', d],
                     'add offline': lambda d: ['add', d],
                     'add MusicBrainz': lambda d: ['add', d, '--settings', options[0], '--host', host],
                     'add CDDB': lambda d: ['add', d, '--settings', options[1], '--host', host]}
            plan = []
            for cname in cols:
                for mname in modes:
                    online_mb = mname == 'add MusicBrainz'
                    if online_mb != (cname in ('generated, small', 'database as folders, every 6th release',
                                               'hard cases')) and cname != 'hard cases':
                        continue
                    plan.append((cname, mname))
            from concurrent.futures import ThreadPoolExecutor
            with ThreadPoolExecutor(max_workers=8) as pool:
                futures = {(c, m, b): pool.submit(run, b, modes[m](cols[c][0]))
                           for c, m in plan for b in (old_bench, new_bench)}
                report = []
                worse = 0
                for c, m in plan:
                    old = futures[(c, m, old_bench)].result()
                    new = futures[(c, m, new_bench)].result()
                    worse += compare('%s, %s' % (c, m), cols[c][1], old, new, show, report)
    finally:
        server.shutdown()
    print('\n'.join(report))
    return 1 if worse else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
