#!/usr/bin/python3
"""fennick-bench add DIR --settings F --host 127.0.0.1:PORT: the add job's online phase fills
the missing titles of an untagged album folder from a local server that answers as the
MusicBrainz web service (version 2) and as a CDDB server do.  Without the flags nothing is
asked and the titles stay empty.  The MusicBrainz release has two media: files of a CD1 or
CD2 folder take their medium's titles; files of no known disc are given none."""

import http.server
import os
import subprocess
import sys
import tempfile
import threading
import urllib.parse

RELEASE_ID = "7e1d2c3b-4a59-4868-9776-a5b4c3d2e1f0"
NS = ('xmlns="http://musicbrainz.org/ns/mmd-2.0#" '
      'xmlns:ns2="http://musicbrainz.org/ns/ext#-2.0"')
CREDIT = ('<artist-credit><name-credit><artist id="11111111-2222-4333-8444-555555555555" type="Group">'
          '<name>Nils and the Nightjars</name><sort-name>Nils and the Nightjars</sort-name>'
          '</artist></name-credit></artist-credit>')

RELEASE_SEARCH = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<metadata created="2026-12-13T01:00:00.000Z" %s><release-list count="2" offset="0">'
    '<release id="99999999-8888-4777-8666-555555555555" ns2:score="100"><title>Blue Hours</title>'
    '<status>Bootleg</status>%s<release-group type="Live"><primary-type>Album</primary-type>'
    '</release-group><date>2019</date></release>'
    '<release id="%s" ns2:score="98"><title>Blue Hours</title><status>Official</status>%s'
    '<release-group type="Album"><primary-type>Album</primary-type></release-group>'
    '<date>2019-03-01</date><medium-list count="2"><track-count>3</track-count></medium-list>'
    '</release></release-list></metadata>' % (NS, CREDIT, RELEASE_ID, CREDIT))


def track(position, title, own=True):
    own_title = '<title>%s</title>' % title if own else ''
    return ('<track id="t%d"><position>%d</position><number>%d</number>%s'
            '<recording id="r%d"><title>%s</title></recording></track>'
            % (position, position, position, own_title, position, title))


# Two media; the first track's title is its recording's, the second has an entity in it.
RELEASE_FETCH = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><metadata %s>'
    '<release id="%s"><title>Blue Hours</title><status>Official</status>%s'
    '<release-group type="Album"><primary-type>Album</primary-type></release-group>'
    '<date>2019-03-01</date><medium-list count="2">'
    '<medium><position>1</position><track-list count="2">%s%s</track-list></medium>'
    '<medium><position>2</position><track-list count="1">%s</track-list></medium>'
    '</medium-list></release></metadata>'
    % (NS, RELEASE_ID, CREDIT, track(1, 'Morning Light', own=False), track(2, 'Salt &amp; Tide'),
       track(1, 'Last Ferry')))

CDDB_QUERY = ('211 Found inexact matches, list follows (until terminating `.\')\r\n'
              'rock 0badf00d Nils and the Nightjars / Blue Hours\r\n.\r\n')
CDDB_RECORD = ('# xmcd\r\nDISCID=0badf00d\r\nDTITLE=Nils and the Nightjars / Blue Hours\r\n'
               'DYEAR=2019\r\nDGENRE=Folk\r\nTTITLE0=Harbour Song\r\nTTITLE1=North\\nSouth\r\n'
               'TTITLE2=Ebb\r\n.\r\n')


class Handler(http.server.BaseHTTPRequestHandler):
    seen = []
    busy = False  # answer every MusicBrainz request with 503 (rate limited)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        Handler.seen.append((url.path, url.query, self.headers.get('User-Agent', '')))
        if Handler.busy and url.path.startswith('/ws/2/'):
            self.send_error(503, 'Rate limited')
            return
        if url.path == '/ws/2/release/':
            body, kind = RELEASE_SEARCH, 'application/xml; charset=UTF-8'
        elif url.path == '/ws/2/release/' + RELEASE_ID:
            body, kind = RELEASE_FETCH, 'application/xml; charset=UTF-8'
        elif url.path == '/~cddb/cddb.cgi':
            body, kind = CDDB_QUERY, 'text/plain; charset=UTF-8'
        elif url.path == '/freedb/rock/0badf00d':
            body, kind = CDDB_RECORD, 'text/plain; charset=UTF-8'
        else:
            self.send_error(404)
            return
        data = body.encode('utf-8')
        self.send_response(200)
        self.send_header('Content-Type', kind)
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


def settings(path, source):
    """An options.dat: direct connection, online lookup with confirmation, no built-in
    database, the given source (0 MusicBrainz, 1 CDDB)."""
    items = [('[d1]', '#FALSE#'), ('[h1]', '1'), ('[h9]', '#TRUE#'), ('[h10]', str(source)),
             ('[h11]', '#TRUE#'), ('[g4]', '#FALSE#')]
    with open(path, 'w', encoding='utf-8', newline='') as f:
        for key, value in items:
            f.write('"%s"\r\n%s\r\n' % (key, value))


def run(bench, args, base=None):
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    for name in ('http_proxy', 'HTTP_PROXY', 'https_proxy', 'HTTPS_PROXY', 'all_proxy', 'ALL_PROXY'):
        env.pop(name, None)
    done = subprocess.run([bench, 'add'] + args, capture_output=True, timeout=90, env=env)
    assert done.returncode == 0, done.stderr.decode('utf-8', 'replace')
    lines = done.stdout.decode('utf-8').split('\n')
    assert lines[0] == 'path\tartist\talbum\ttitle\ttrack\tyear\tdoubt', lines[0]
    rows = {}
    for line in lines[1:]:
        if line.startswith('#') or not line:
            continue
        f = line.split('\t')
        rows[os.path.relpath(f[0], base) if base else os.path.basename(f[0])] = f
    return rows, done.stdout.decode('utf-8'), done.stderr.decode('utf-8')


def main(bench):
    audio = (b'\xff\xfb\x90\x64' + b'\x55' * 413) * 8
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    host = '127.0.0.1:%d' % server.server_address[1]
    try:
        with tempfile.TemporaryDirectory() as root:
            album = os.path.join(root, 'music', 'Nils and the Nightjars', 'Blue Hours')
            os.makedirs(album)
            for n in ('01.mp3', '02.mp3', '03.mp3'):
                with open(os.path.join(album, n), 'wb') as f:
                    f.write(audio)
            music = os.path.join(root, 'music')
            options = os.path.join(root, 'options.dat')

            # Without the flags: the defaults, no online phase, nothing asked.
            rows, _, _ = run(bench, [music])
            assert [rows[n][3] for n in sorted(rows)] == ['', '', ''], rows
            assert Handler.seen == [], Handler.seen

            # MusicBrainz: one search, one fetch of the official album (not the bootleg
            # listed first), the other files from the cache.  The release has two media and
            # the files name no disc: a track number alone names a track of each medium, so
            # the titles stay empty, and doubtful (16).
            settings(options, 0)
            rows, out, err = run(bench, [music, '--settings', options, '--host', host])
            titles = [(rows[n][3], rows[n][4], rows[n][6]) for n in sorted(rows)]
            assert titles == [('', '01', '4,4,16,0'), ('', '02', '4,4,16,0'), ('', '03', '4,4,16,0')], \
                (titles, out, err)
            paths = [s[0] for s in Handler.seen]
            assert paths == ['/ws/2/release/', '/ws/2/release/' + RELEASE_ID], Handler.seen
            query = urllib.parse.parse_qs(Handler.seen[0][1])
            assert query['query'] == ['release:"blue hours" AND artist:"nils and the nightjars"'], query
            assert query['limit'] == ['25'], query
            assert Handler.seen[1][1] == 'inc=recordings+artist-credits+release-groups', Handler.seen[1]
            assert all(s[2].startswith('Verbeno/') and s[2].endswith('( https://verbeno.example/ )')
                       for s in Handler.seen), Handler.seen
            asked = [l for l in err.split('\n') if l.startswith('add: message: ')]
            assert len(asked) == 1 and len(asked[0]) > len('add: message: ') + 5, err  # answered Yes

            # The same release with the files in CD1 and CD2 folders: each medium's titles,
            # numbered on it.
            discs = os.path.join(root, 'discs')
            for rel in ('CD1/01.mp3', 'CD1/02.mp3', 'CD2/01.mp3'):
                path = os.path.join(discs, 'Nils and the Nightjars', 'Blue Hours', rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, 'wb') as f:
                    f.write(audio)
            Handler.seen.clear()
            rows, out, err = run(bench, [discs, '--settings', options, '--host', host], discs)
            titles = [(n, rows[n][3], rows[n][4], rows[n][6]) for n in sorted(rows)]
            album = 'Nils and the Nightjars/Blue Hours/'
            assert titles == [(album + 'CD1/01.mp3', 'Morning Light', '01', '0,0,0,0'),
                              (album + 'CD1/02.mp3', 'Salt & Tide', '02', '0,0,0,0'),
                              (album + 'CD2/01.mp3', 'Last Ferry', '01', '0,0,0,0')], (titles, out, err)
            assert all(rows[n][5] == '2019' for n in rows), rows
            assert [s[0] for s in Handler.seen] == ['/ws/2/release/', '/ws/2/release/' + RELEASE_ID], Handler.seen

            # A rate-limited service: a failed request, tried twice (never answered from a
            # cache), then the online phase ends and the add completes.
            Handler.seen.clear()
            Handler.busy = True
            rows, out, err = run(bench, [music, '--settings', options, '--host', host])
            Handler.busy = False
            assert [rows[n][3] for n in sorted(rows)] == ['', '', ''], rows
            assert [s[0] for s in Handler.seen] == ['/ws/2/release/'] * 2, Handler.seen
            assert '# online lookup: no connection' in out, out

            # CDDB: the album search command, then the record path.
            Handler.seen.clear()
            settings(options, 1)
            rows, out, err = run(bench, [music, '--settings', options, '--host', host])
            titles = [rows[n][3] for n in sorted(rows)]
            assert titles == ['Harbour Song', 'North South', 'Ebb'], (titles, out, err)
            assert [s[0] for s in Handler.seen] == ['/~cddb/cddb.cgi', '/freedb/rock/0badf00d'], Handler.seen
            assert Handler.seen[0][1].startswith('cmd=cddb+album+'), Handler.seen[0]

            # A bad --host is refused before anything runs.
            bad = subprocess.run([bench, 'add', music, '--host', 'http://x/'], capture_output=True)
            assert bad.returncode == 2, bad
    finally:
        server.shutdown()
    print('add online: ok')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
