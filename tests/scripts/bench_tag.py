#!/usr/bin/python3
# fennick-bench tag DIR BASE: a header, then old path, new path and failure per file; the
# files are where the lines say, with the tags a real reader (mutagen) finds there.
import os
import subprocess
import sys
import tempfile

bench = os.path.abspath(sys.argv[1])


def v1(title, artist, album, track):
    def f(s):
        return s.encode('latin-1').ljust(30, b'\0')[:30]
    return b'TAG' + f(title) + f(artist) + f(album) + b'1999' + b'\0' * 28 + b'\0' + bytes([track]) + b'\xff'


audio = (b'\xff\xfb\x90\x64' + b'\x55' * 413) * 8


def run(src, base, cwd=None):
    out = subprocess.run([bench, 'tag', src, base], capture_output=True, check=True, text=True,
                         cwd=cwd).stdout
    lines = out.splitlines()
    assert lines[0] == 'old\tnew\tfailure', lines[0]
    rows = [line.split('\t') for line in lines[1:]]
    assert all(len(r) == 3 for r in rows), rows
    return rows


with tempfile.TemporaryDirectory() as tmp:
    src = os.path.join(tmp, 'in', 'Old Folder')
    os.makedirs(src)
    songs = [('Song One', 1), ('Song Two', 2), ('Song One', 1)]
    for i, (title, track) in enumerate(songs):
        with open(os.path.join(src, 'f%d.mp3' % i), 'wb') as f:
            f.write(audio + bytes([i]) + v1(title, 'Band', 'Album', track))

    # A relative DIR or BASE, "." among them, is taken from the current folder as by any
    # command-line tool: the files go where the absolute paths send them, named alike.
    def album(root):
        folder = os.path.join(tmp, root, 'Band', 'Record')
        os.makedirs(folder)
        for n in (1, 2):
            with open(os.path.join(folder, '%02d - Song %d.mp3' % (n, n)), 'wb') as f:
                f.write(audio + bytes([n]))
        return folder

    def placed(rows, base):
        assert len(rows) == 2 and all(r[2] == '' and os.path.isabs(r[0]) for r in rows), rows
        assert all(r[1].startswith(base + '/') and os.path.isfile(r[1]) for r in rows), rows
        return sorted(os.path.relpath(r[1], base) for r in rows)

    absolute = placed(run(album('a'), os.path.join(tmp, 'out-a')), os.path.join(tmp, 'out-a'))
    assert absolute == ['Band/Record/Band - Record - %02d - Song %d.mp3' % (n, n)
                        for n in (1, 2)], absolute
    assert placed(run('.', '../../../out-b', cwd=album('b')), os.path.join(tmp, 'out-b')) == absolute
    album('c')
    album('d')
    whole = placed(run(os.path.join(tmp, 'c'), os.path.join(tmp, 'out-c')), os.path.join(tmp, 'out-c'))
    assert placed(run('d', 'out-d', cwd=tmp), os.path.join(tmp, 'out-d')) == whole

    # fennick-bench add alike: the values of "add ." are those of the absolute folder.
    def proposals(folder, cwd=None):
        out = subprocess.run([bench, 'add', folder, '--no-db'], capture_output=True, check=True,
                             text=True, cwd=cwd).stdout
        return [line.split('\t')[1:] for line in out.splitlines()[1:] if not line.startswith('#')]
    named = proposals(album('e'))
    assert [row[:2] for row in named] == [['Band', 'Record']] * 2, named
    assert proposals('.', cwd=album('f')) == named

    base = os.path.join(tmp, 'music')
    rows = run(os.path.join(tmp, 'in'), base)
    assert len(rows) == 3, rows
    news = sorted(r[1] for r in rows)
    for old, new, failure in rows:
        assert failure == '', failure
        assert not os.path.exists(old), old
        assert new.startswith(base + '/Band/'), new
        assert os.path.isfile(new), new
    # Two files aimed at one name: the second is numbered.
    assert any(n.endswith(' (2).mp3') for n in news), news
    # Tags that cannot be written: the failure column names the reason by its code even
    # though no text table is loaded, so that a failure never reads as success.
    bad = os.path.join(tmp, 'bad', 'Old Folder')
    os.makedirs(bad)
    with open(os.path.join(bad, 'text.mp3'), 'wb') as f:
        f.write(b'not audio at all\n' + v1('Text', 'Band', 'Album', 1))
    frames = b'TIT2' + (10).to_bytes(4, 'big') + b'\0\0' + b'\0Old title'
    size = len(frames) + 10  # ten bytes too many: the tag would take in the audio's start
    syncsafe = bytes([(size >> 21) & 0x7f, (size >> 14) & 0x7f, (size >> 7) & 0x7f, size & 0x7f])
    with open(os.path.join(bad, 'lying.mp3'), 'wb') as f:
        f.write(b'ID3\3\0\0' + syncsafe + frames + audio + v1('Lying', 'Band', 'Album', 2))
    failed = run(os.path.join(tmp, 'bad'), base)
    assert len(failed) == 2, failed
    codes = sorted(r[2].split(' ')[0] for r in failed)
    assert codes == ['13/1/18', '13/7/0'], failed
    try:
        import mutagen.id3
    except ImportError:
        sys.exit(0)
    for old, new, failure in rows:
        tags = mutagen.id3.ID3(new)
        assert tags.version[:2] == (2, 3), tags.version
        assert str(tags['TPE1']) == 'Band', tags.pprint()
        assert str(tags['TIT2']) in ('Song One', 'Song Two'), tags.pprint()

    # The folder given is the folder chosen, as for add and in the window: the artist folder
    # added alone names the artist, the hyphen of the album's name cuts nothing.
    chosen = os.path.join(tmp, 'chosen', 'Danny Elfman')
    titles = ['Spider-Man Main Title', 'Costume Montage', 'Revenge']
    os.makedirs(os.path.join(chosen, 'Spider-Man'))
    for n, title in enumerate(titles, 1):
        with open(os.path.join(chosen, 'Spider-Man', '%02d - %s.mp3' % (n, title)), 'wb') as f:
            f.write(audio + bytes([n]))
    proposed = sorted(row[:3] for row in proposals(chosen))
    assert proposed == sorted(['Danny Elfman', 'Spider-Man', t] for t in titles), proposed
    out = os.path.join(tmp, 'out-chosen')
    news = sorted(os.path.relpath(r[1], out) for r in run(chosen, out))
    assert news == sorted('Danny Elfman/Spider-Man/Danny Elfman - Spider-Man - %02d - %s.mp3'
                          % (n, t) for n, t in enumerate(titles, 1)), news
    for path in news:
        tags = mutagen.id3.ID3(os.path.join(out, path))
        assert [str(tags['TPE1']), str(tags['TALB'])] == ['Danny Elfman', 'Spider-Man'], tags.pprint()

    # --settings FILE: each ID3v2 write mode from the command line, over a version 2.4 tag with
    # a frame the record does not write.
    def syncsafe(n):
        return bytes([(n >> 21) & 0x7f, (n >> 14) & 0x7f, (n >> 7) & 0x7f, n & 0x7f])

    def frame24(fid, body):
        return fid + syncsafe(len(body)) + b'\0\0' + body

    frames = (frame24(b'TIT2', b'\3Old Song') + frame24(b'TPE1', b'\3Band')
              + frame24(b'TALB', b'\3Record') + frame24(b'PRIV', b'owner\0kept bytes'))
    old_tag = b'ID3\4\0\0' + syncsafe(len(frames)) + frames
    modes = {
        'write': [('[e1]', '0')],
        'clear': [('[e1]', '0'), ('[e3]', '#TRUE#')],
        'remove': [('[e1]', '2')],
        'leave': [('[e1]', '1')],
    }
    for mode, items in modes.items():
        folder = os.path.join(tmp, 'modes-' + mode, 'Band', 'Record')
        os.makedirs(folder)
        with open(os.path.join(folder, '01 - Old Song.mp3'), 'wb') as f:
            f.write(old_tag + audio)
        options = os.path.join(tmp, 'options-%s.dat' % mode)
        with open(options, 'w', encoding='utf-8', newline='') as f:
            for key, value in items:
                f.write('"%s"\r\n%s\r\n' % (key, value))
        out = os.path.join(tmp, 'out-' + mode)
        done = subprocess.run([bench, 'tag', os.path.dirname(os.path.dirname(folder)), out,
                               '--settings', options], capture_output=True, check=True, text=True)
        rows = [line.split('\t') for line in done.stdout.splitlines()[1:]]
        assert len(rows) == 1 and rows[0][2] == '', (mode, rows)
        with open(rows[0][1], 'rb') as f:
            data = f.read()
        assert audio in data, mode
        if mode == 'leave':
            assert data.startswith(old_tag), mode
            continue
        if mode == 'remove':
            assert not data.startswith(b'ID3'), mode
            continue
        tags = mutagen.id3.ID3(rows[0][1])
        assert tags.version[:2] == (2, 3), (mode, tags.version)
        assert str(tags['TIT2']) == 'Old Song', (mode, tags.pprint())
        assert bool(tags.getall('PRIV')) == (mode == 'write'), (mode, tags.pprint())
    # A settings file that cannot be read is no silent default.
    missing = subprocess.run([bench, 'tag', chosen, out, '--settings', os.path.join(tmp, 'none.dat')],
                             capture_output=True, text=True)
    assert missing.returncode == 2, missing
print('ok')
