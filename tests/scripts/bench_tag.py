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
print('ok')
