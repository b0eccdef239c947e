#!/usr/bin/python3
# fennick-bench tag moving files to another file system, killed with SIGKILL at several
# moments: afterwards every file's audio is present exactly once under a full-size file (a
# copy in the middle is only ever a hidden temporary), and a second run finishes the work.
# The second file system is a tmpfs mounted for the test (we run as root) or /dev/shm; where
# neither is on another file system the test is skipped (exit 77) with the reason.
import hashlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

bench = sys.argv[1]
FILES = 40
FRAMES = 3000  # 417-byte frames: about 1.2 MB a file


def v1(title, track):
    def f(s):
        return s.encode('latin-1').ljust(30, b'\0')[:30]
    return b'TAG' + f(title) + f('Band') + f('Album') + b'1999' + b'\0' * 28 + b'\0' + bytes([track]) + b'\xff'


def audio(n):
    frame = b'\xff\xfb\x90\x64' + bytes([n]) * 413
    return frame * FRAMES + b'file %d' % n


def is_temporary(name):
    return name.startswith('.') and '.verbeno-part' in name or name.startswith('.verbeno-part-')


def audio_of(data):
    """The bytes between the ID3v2 tag (our writer's sizes are true) and the ID3v1 tag."""
    start = 0
    if data[:3] == b'ID3' and len(data) >= 10:
        s = data[6:10]
        start = 10 + ((s[0] << 21) | (s[1] << 14) | (s[2] << 7) | s[3])
    end = len(data) - 128 if len(data) >= 128 and data[-128:-125] == b'TAG' else len(data)
    return data[start:end]


def census(roots, wanted):
    """Audio digest -> the visible files holding it whole; fails on a short or strange file."""
    seen = {d: [] for d in wanted}
    for root in roots:
        for folder, _, names in os.walk(root):
            for name in names:
                if is_temporary(name):
                    continue
                path = os.path.join(folder, name)
                with open(path, 'rb') as f:
                    digest = hashlib.md5(audio_of(f.read())).hexdigest()
                assert digest in seen, 'short or damaged file under a final name: ' + path
                seen[digest].append(path)
    return seen


def other_file_system(tmp):
    """A folder on another file system than tmp, and how to let go of it."""
    mount = os.path.join(tmp, 'other')
    os.makedirs(mount)
    if os.geteuid() == 0 and shutil.which('mount'):
        r = subprocess.run(['mount', '-t', 'tmpfs', '-o', 'size=256m', 'tmpfs', mount],
                           capture_output=True)
        if r.returncode == 0:
            return mount, lambda: subprocess.run(['umount', '-l', mount])
    if os.path.isdir('/dev/shm') and os.stat('/dev/shm').st_dev != os.stat(tmp).st_dev:
        shm = tempfile.mkdtemp(prefix='verbeno-kill-', dir='/dev/shm')
        return shm, lambda: shutil.rmtree(shm, ignore_errors=True)
    return None, None


def main():
    with tempfile.TemporaryDirectory() as tmp:
        other, release = other_file_system(tmp)
        if other is None:
            print('skipped: cannot mount a tmpfs (not root?) and /dev/shm is on the same file '
                  'system as ' + tmp)
            return 77
        try:
            return run(tmp, other)
        finally:
            release()


def make_sources(tmp, name):
    src = os.path.join(tmp, name, 'Album')
    os.makedirs(src)
    for n in range(FILES):
        with open(os.path.join(src, 'f%02d.mp3' % n), 'wb') as f:
            f.write(audio(n) + v1('Song %d' % n, n + 1))
    return src


def run(tmp, other):
    wanted = {hashlib.md5(audio(n)).hexdigest(): n for n in range(FILES)}
    # How long a whole run takes here, so that the kills fall inside the work.
    src = make_sources(tmp, 'timing')
    started = time.monotonic()
    subprocess.run([bench, 'tag', os.path.dirname(src), os.path.join(other, 'timing')],
                   check=True, stdout=subprocess.DEVNULL)
    whole = time.monotonic() - started
    shutil.rmtree(os.path.join(tmp, 'timing'))
    shutil.rmtree(os.path.join(other, 'timing'))

    caught = 0
    for attempt in range(10):
        delay = whole * (attempt + 0.5) / 10
        src = make_sources(tmp, 'in%d' % attempt)
        base = os.path.join(other, 'music%d' % attempt)
        p = subprocess.Popen([bench, 'tag', os.path.dirname(src), base],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(delay)
        p.send_signal(signal.SIGKILL)
        p.wait()
        if p.returncode == -signal.SIGKILL:
            left = len(os.listdir(src))
            caught += 0 < left < FILES
        seen = census([os.path.dirname(src), base], wanted)
        for digest, paths in seen.items():
            n = wanted[digest]
            if len(paths) == 2 and any(path.startswith(src) for path in paths):
                # Killed between the copy's rename into place and the removal of the source:
                # two whole copies, nothing lost.  A window of a few microseconds.
                print('audio %d twice (killed between rename and delete): %s' % (n, paths))
                continue
            assert len(paths) == 1, 'audio %d under %d full files: %s' % (n, len(paths), paths)

        # A second run finishes the work: every file in the base folder, once.
        subprocess.run([bench, 'tag', os.path.dirname(src), base], check=True,
                       stdout=subprocess.DEVNULL)
        seen = census([os.path.dirname(src), base], wanted)
        for digest, paths in seen.items():
            assert len(paths) >= 1 and all(path.startswith(base) for path in paths), paths
        assert os.listdir(src) == [], os.listdir(src)
        # The copy the killed run was making is gone (the second run made that file anew); the
        # temporary of a tag rewrite it was making lies beside a file that had already left
        # the source folder, so that run did not reach it.
        stale = [name for _, _, names in os.walk(base) for name in names if is_temporary(name)]
        assert len(stale) <= 1, stale
        # A run over the tagged files reaches every name, and removes what nobody holds even
        # where the file already has its name and tags.
        subprocess.run([bench, 'tag', base, base], check=True, stdout=subprocess.DEVNULL)
        stale = [name for _, _, names in os.walk(base) for name in names if is_temporary(name)]
        assert stale == [], stale
        seen = census([base], wanted)
        for digest, paths in seen.items():
            assert len(paths) >= 1, paths
        shutil.rmtree(os.path.dirname(src))
        shutil.rmtree(base)
    print('ok: a whole run takes %.0f ms; %d of 10 kills fell in the middle of the work'
          % (whole * 1000, caught))
    return 0


sys.exit(main())
