#!/usr/bin/python3
# fennick-bench tag moving files to another file system, killed with SIGKILL, from disk to a
# tmpfs and from a tmpfs to disk, among files whose new names collide ("Song", "Song (2)",
# "Song (3)"):
# - at a moment drawn from the length of a whole run, and
# - exactly between a copy taking its name and the removal of its source (strace stops the
#   program as it is about to remove its k-th file),
# - at every flush, rename, removal and move mark of a whole run, one after the other (strace
#   kills it as it makes the k-th fsync, rename, renameat2, unlink, linkat, fsetxattr or
#   lremovexattr), also where the base folder is on the same file system as the sources, where
#   taken names send files to a duplicates folder, and in each ID3v2 write mode (write, clear,
#   remove, leave),
# each round followed by a second run over the sources and a third over the base folder.
# After the kill every audio is present whole under a final name, or as a source set aside
# (a hidden name beside it, while its copy takes its name; a copy in the middle is only ever a
# hidden temporary), and a file under its new name has its new tags; after the second run
# every audio is in the base folder exactly once, none left behind or doubled, each with its
# new tags as mutagen reads them, and no temporary file or source set aside is left; after the
# third no move mark is left either.
# Then two jobs whose files get the same new name (same folder and tags, other audio), in move
# and in copy mode, across the two file systems both ways: job A held (strace stops it) after
# each of its flushes, renames and removals in turn while job B runs whole or is held after
# each of its own, then A goes on to its end, then B; and (sources on the tmpfs, the target on the
# disk) rounds of the two started 0-30 ms apart.  Each job is
# either done with its own audio under the name it reports (its source gone in move mode) or
# failed with its source as it was; no audio is lost, none stands under the other job's name,
# and no temporary file is left.  --two-jobs N runs only these, with N unheld rounds a mode.
# The second file system is a tmpfs mounted for the test (we run as root) or /dev/shm; where
# neither is on another file system the test is skipped (exit 77) with the reason.
import collections
import hashlib
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import types

bench = sys.argv[1]
# --two-jobs N: only the rounds of two jobs aimed at one name, N unheld ones a mode.
TWO_JOBS_ONLY = '--two-jobs' in sys.argv
UNHELD_ROUNDS = int(sys.argv[sys.argv.index('--two-jobs') + 1]) if TWO_JOBS_ONLY else 20
FILES = 12  # in groups of three that are given one name
FRAMES = 600  # 417-byte frames: about 250 KB a file
MARK = 'user.verbeno.source'
TIMED_ROUNDS = 27  # a direction
EXACT_ROUNDS = 27  # a direction; FILES kill points, cycled
EVERY_FILES = 6  # files of the rounds that kill at every flush, rename and removal
KILL_CALLS = ['fsync', 'rename', 'renameat2', 'unlink', 'linkat', 'fsetxattr', 'lremovexattr']

try:
    from mutagen.id3 import ID3
except ImportError:  # checked in main()
    ID3 = None


def v1(title, track):
    def f(s):
        return s.encode('latin-1').ljust(30, b'\0')[:30]
    return b'TAG' + f(title) + f('Band') + f('Album') + b'1999' + b'\0' * 28 + b'\0' + bytes([track]) + b'\xff'


def audio(n):
    frame = b'\xff\xfb\x90\x64' + bytes([n]) * 413
    return frame * FRAMES + b'file %d' % n


def is_temporary(name):
    return name.startswith('.') and '.verbeno-part' in name or name.startswith('.verbeno-part-')


def is_aside(name):
    """A source that a move set aside before its removal."""
    return name.startswith('.') and name.endswith('.verbeno-aside')


def audio_of(data):
    """The bytes between the ID3v2 tag (our writer's sizes are true) and the ID3v1 tag."""
    start = 0
    if data[:3] == b'ID3' and len(data) >= 10:
        s = data[6:10]
        start = 10 + ((s[0] << 21) | (s[1] << 14) | (s[2] << 7) | s[3])
    end = len(data) - 128 if len(data) >= 128 and data[-128:-125] == b'TAG' else len(data)
    return data[start:end]


def census(roots, wanted, asides=False):
    """Audio digest -> the visible files holding it whole (and, with asides, the sources set
    aside); fails on a short or strange file."""
    seen = {d: [] for d in wanted}
    for root in roots:
        for folder, _, names in os.walk(root):
            for name in names:
                if is_temporary(name) or is_aside(name) and not asides:
                    continue
                path = os.path.join(folder, name)
                with open(path, 'rb') as f:
                    digest = hashlib.md5(audio_of(f.read())).hexdigest()
                assert digest in seen, 'short or damaged file under a final name: ' + path
                seen[digest].append(path)
    return seen


def walk_files(root):
    return [os.path.join(folder, name) for folder, _, names in os.walk(root) for name in names]


def files_of_kind(roots, kind):
    """The files under roots whose name is of a kind (is_temporary, is_aside)."""
    return [p for r in roots for p in walk_files(r) if kind(os.path.basename(p))]


def counts(*names):
    """A bench's totals by name, each from 0."""
    return types.SimpleNamespace(**dict.fromkeys(names, 0))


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


def keeps_marks(folder):
    """Whether the file system of folder keeps our move mark (user extended attributes)."""
    probe = os.path.join(folder, 'probe')
    open(probe, 'wb').close()
    try:
        os.setxattr(probe, MARK, b'x')
        return True
    except OSError:
        return False
    finally:
        os.unlink(probe)


def make_sources(root, name, files=FILES):
    src = os.path.join(root, name, 'Album')
    os.makedirs(src)
    for n in range(files):
        with open(os.path.join(src, 'f%02d.mp3' % n), 'wb') as f:
            f.write(audio(n) + v1('Song %d' % (n // 3), n // 3 + 1))
    return src


def tag(src, base, extra=()):
    subprocess.run([bench, 'tag', src, base] + list(extra), check=True, stdout=subprocess.DEVNULL)


# The ID3v2 write modes, as options.dat items; the default writes.
WRITE_MODES = {
    'write': [],
    'clear': [('[e1]', '0'), ('[e3]', '#TRUE#')],
    'remove': [('[e1]', '2')],
    'leave': [('[e1]', '1')],
}


def new_tags_of(path, n, mode='write'):
    """What is wrong with the new tags of the file holding audio n; None when they are right."""
    if mode in ('remove', 'leave'):
        # The sources hold no ID3v2 tag, and none is written.
        with open(path, 'rb') as f:
            return '%s: an ID3v2 tag in mode %s' % (path, mode) if f.read(3) == b'ID3' else None
    try:
        # The sources hold only ID3v1 with these values: the ID3v2 tag alone is read.
        tags = ID3(path, load_v1=False)
    except Exception as e:  # no ID3v2 tag, or one mutagen cannot read
        return '%s: no new tag (%s)' % (path, e)
    got = (str(tags.get('TIT2', '')), str(tags.get('TPE1', '')))
    want = ('Song %d' % (n // 3), 'Band')
    return None if got == want else '%s: tags %r, not %r' % (path, got, want)


def round_(totals, wanted, src, base, kill, marks, extra=(), mode='write'):
    """One round: the killed run, the run after it, the run over the base folder; extra: more
    arguments of every run."""
    root = os.path.dirname(src)
    files = len(wanted)
    kill(root, base)
    totals.rounds += 1
    left = len(os.listdir(src))
    totals.in_work += 0 < left < files
    seen = census([root, base], wanted, asides=True)
    totals.aside_after_kill += len(files_of_kind([root], is_aside))
    # A file under its new name already has its new tags.
    for digest, paths in seen.items():
        for p in paths:
            if p.startswith(base):
                wrong = new_tags_of(p, wanted[digest], mode)
                totals.untagged += wrong is not None
                assert wrong is None, 'after the kill: ' + wrong
    for digest, paths in seen.items():
        n = wanted[digest]
        assert paths, 'audio %d lost by the kill' % n
        if len(paths) == 2 and any(p.startswith(src) for p in paths):
            # Killed between the copy's rename into place and the removal of the source.
            totals.in_window += 1
            continue
        assert len(paths) == 1, 'audio %d under %d full files: %s' % (n, len(paths), paths)

    # The next run finishes the work: every audio in the base folder, once.
    tag(root, base, extra)
    seen = census([root, base], wanted)
    for digest, paths in seen.items():
        n = wanted[digest]
        totals.lost += not paths
        assert paths, 'audio %d lost' % n
        assert all(p.startswith(base) for p in paths), paths
        if len(paths) > 1:
            totals.doubled += 1
            # Only a file system that keeps no mark still leaves a stopped move twice.
            assert not marks, 'audio %d twice: %s' % (n, paths)
        for p in paths:
            wrong = new_tags_of(p, n, mode)
            totals.untagged += wrong is not None
            assert wrong is None, 'after the next run: ' + wrong
    assert os.listdir(src) == [], os.listdir(src)
    parts = files_of_kind([root, base], is_temporary)
    asides = files_of_kind([root, base], is_aside)
    totals.parts += len(parts)
    totals.asides += len(asides)
    assert parts == [] and asides == [], 'left after the next run: %s' % (parts + asides)

    # A run over the tagged files reaches every name, and removes what nobody holds even where
    # the file already has its name and tags: temporaries and the marks of moves now done.
    tag(base, base, extra)
    stale = files_of_kind([base], is_temporary)
    assert stale == [], stale
    marked = [p for p in walk_files(base) if MARK in os.listxattr(p)] if marks else []
    assert marked == [], marked
    seen = census([base], wanted)
    assert all(len(paths) == 1 for paths in seen.values()) or not marks, seen
    shutil.rmtree(root)
    shutil.rmtree(base)


def calls_of_a_run(strace, from_root, to_root, name, duplicates, mode):
    """How many of each call in KILL_CALLS a whole run over EVERY_FILES files makes."""
    src = make_sources(from_root, name + '-count', EVERY_FILES)
    base = os.path.join(to_root, 'music-%s-count' % name)
    extra = run_settings(os.path.dirname(from_root), base, duplicates, mode)
    log = os.path.join(os.path.dirname(os.path.dirname(src)), name + '-calls.log')
    subprocess.run([strace, '-f', '-qq', '-o', log, '-e', 'trace=' + ','.join(KILL_CALLS), bench,
                    'tag', os.path.dirname(src), base] + extra, check=True, stdout=subprocess.DEVNULL)
    counts = collections.Counter()
    with open(log) as f:
        for line in f:
            call = line.split(None, 1)[1].split('(', 1)[0] if ' ' in line else ''
            counts[call] += call in KILL_CALLS
    os.unlink(log)
    shutil.rmtree(os.path.dirname(src))
    shutil.rmtree(base)
    return counts


def run_settings(folder, base, duplicates, mode):
    """The arguments of a run: an options.dat in folder with the write mode and, with
    duplicates, sending a file whose name is taken to base/Duplicates/; none for the defaults."""
    items = list(WRITE_MODES[mode])
    if duplicates:
        items += [('[i1]', '#FALSE#'), ('[i2]', '"%s/Duplicates/"' % base)]
    if not items:
        return []
    path = os.path.join(folder, 'options-%s.dat' % os.path.basename(base))
    with open(path, 'w', encoding='utf-8', newline='') as f:
        for key, value in items:
            f.write('"%s"\r\n%s\r\n' % (key, value))
    return ['--settings', path]


def every_point(name, from_root, to_root, strace, totals, duplicates=False, mode='write'):
    """A round killed at each flush, rename, removal and move mark of a whole run, one after
    the other; duplicates: files whose names are taken go to a duplicates folder; mode: the
    ID3v2 write mode."""
    wanted = {hashlib.md5(audio(n)).hexdigest(): n for n in range(EVERY_FILES)}
    marks = keeps_marks(to_root)
    counts = calls_of_a_run(strace, from_root, to_root, name, duplicates, mode)
    assert counts['fsync'] > 0 and counts['unlink'] + counts['rename'] + counts['renameat2'] > 0, counts

    def at(call, k, extra):
        def kill(src, base):
            subprocess.run([strace, '-f', '-qq', '-o', '/dev/null', '-e', 'trace=' + call, '-e',
                            'inject=%s:signal=KILL:when=%d' % (call, k), bench, 'tag', src, base]
                           + extra, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return kill

    points = 0
    for call in KILL_CALLS:
        for k in range(1, counts[call] + 1):
            tag_ = '%s-%s%d' % (name, call, k)
            src = make_sources(from_root, tag_, EVERY_FILES)
            base = os.path.join(to_root, 'music-' + tag_)
            extra = run_settings(os.path.dirname(from_root), base, duplicates, mode)
            round_(totals, wanted, src, base, at(call, k, extra), marks, extra, mode)
            points += 1
    print('%s: killed at each of %d calls (%s)' % (
        name, points, ', '.join('%d %s' % (counts[c], c) for c in KILL_CALLS if counts[c])))
    return points


def direction(name, from_root, to_root, strace, whole, totals):
    wanted = {hashlib.md5(audio(n)).hexdigest(): n for n in range(FILES)}
    marks = keeps_marks(to_root)
    if not marks:
        print('%s: the target file system keeps no extended attributes: a move stopped after its '
              'copy is finished as before, by a second copy' % name)
    rng = random.Random(47)
    before = totals.in_window

    def timed(delay):
        def kill(src, base):
            p = subprocess.Popen([bench, 'tag', src, base], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
            time.sleep(delay)
            p.send_signal(signal.SIGKILL)
            p.wait()
        return kill

    def before_removal(k):
        # Each move to another file system removes its source with one unlink, after its copy
        # has taken its name: the program dies as it makes the k-th.
        def kill(src, base):
            subprocess.run([strace, '-f', '-qq', '-o', '/dev/null', '-e', 'trace=unlink',
                            '-e', 'inject=unlink:signal=KILL:when=%d' % k, bench, 'tag', src, base],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return kill

    for r in range(TIMED_ROUNDS):
        src = make_sources(from_root, '%s-t%d' % (name, r))
        round_(totals, wanted, src, os.path.join(to_root, 'music-%s-t%d' % (name, r)),
               timed(whole * rng.uniform(0.02, 0.98)), marks)
    exact = 0
    if strace:
        for r in range(EXACT_ROUNDS):
            src = make_sources(from_root, '%s-e%d' % (name, r))
            round_(totals, wanted, src, os.path.join(to_root, 'music-%s-e%d' % (name, r)),
                   before_removal(r % FILES + 1), marks)
            exact += 1
        # Every exact kill fell between a copy and the removal of its source.
        assert totals.in_window - before >= exact, (totals.in_window - before, exact)


def two_job_sources(root, job, n):
    """root/job/Album/01.mp3: the same tags for both jobs, audio n of its own."""
    src = os.path.join(root, job, 'Album')
    os.makedirs(src)
    path = os.path.join(src, '01.mp3')
    with open(path, 'wb') as f:
        f.write(audio(n) + v1('Song One', 1))
    return path


def copy_settings(folder):
    path = os.path.join(folder, 'options-copy.dat')
    if not os.path.exists(path):
        with open(path, 'w', encoding='utf-8', newline='') as f:
            f.write('"[f5]"\r\n#TRUE#\r\n')
    return ['--settings', path]


def job_rows(output):
    """old path -> (new path, failure) of one run of fennick-bench tag."""
    rows = {}
    for line in output.decode('utf-8', 'replace').splitlines()[1:]:
        parts = line.split('\t')
        if len(parts) >= 3:
            rows[parts[0]] = (parts[1], parts[2])
    return rows


SYSCALL_NUMBERS = {'fsync': 74, 'rename': 82, 'unlink': 87, 'renameat2': 316}  # x86-64


def held_process(strace, call, k, args):
    """Starts args under strace, stopped just after its k-th call (the stop strace sends is
    taken as the call returns, so that the gap after each call is held in turn); (strace, the
    program's pid or None where it made fewer calls and ended).  Held is the program (not a
    child strace makes to test the kernel) stopped at that call, and still so a moment later:
    strace also stops it briefly at each call it traces."""
    p = subprocess.Popen([strace, '-f', '-qq', '-o', '/dev/null', '-e', 'trace=' + call, '-e',
                          'inject=%s:signal=STOP:when=%d' % (call, k)] + args,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    program = os.path.realpath(args[0])

    def stopped_in_call():
        try:
            for kid in open('/proc/%d/task/%d/children' % (p.pid, p.pid)).read().split():
                if os.readlink('/proc/%s/exe' % kid) != program:
                    continue
                state = open('/proc/%s/stat' % kid).read().rsplit(')', 1)[1].split()[0]
                number = open('/proc/%s/syscall' % kid).read().split()[0]
                if state in ('t', 'T') and number == str(SYSCALL_NUMBERS[call]):
                    return int(kid)
        except (OSError, IndexError):
            pass
        return None

    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        if p.poll() is not None:
            return p, None
        pid = stopped_in_call()
        if pid is not None:
            time.sleep(0.02)
            if stopped_in_call() == pid:
                return p, pid
        time.sleep(0.002)
    raise AssertionError('the held job neither stopped nor ended')


def resumed(p, pid):
    """Lets the held program go on (a SIGCONT that comes while strace is still delivering the
    stop is lost, so it is sent until the program runs) and returns its output."""
    out = []
    reader = threading.Thread(target=lambda: out.append(p.stdout.read()))
    reader.start()
    while p.poll() is None:
        try:
            os.kill(pid, signal.SIGCONT)
        except ProcessLookupError:
            pass
        try:
            p.wait(timeout=0.05)
        except subprocess.TimeoutExpired:
            pass
    reader.join()
    return out[0]


def two_jobs_round(totals, root, base, copy, start):
    """One round of jobs A and B aimed at one name; start(a_args, b_args) runs both and returns
    their outputs, or None where the round does not happen (a held job made fewer calls)."""
    src = {'A': two_job_sources(root, 'A', 200), 'B': two_job_sources(root, 'B', 201)}
    own = {'A': hashlib.md5(audio(200)).hexdigest(), 'B': hashlib.md5(audio(201)).hexdigest()}
    before = {j: open(p, 'rb').read() for j, p in src.items()}
    extra = copy_settings(os.path.dirname(root)) if copy else []
    args = {j: ['tag', os.path.dirname(os.path.dirname(src[j])), base] + extra for j in src}
    outputs = start(args['A'], args['B'])
    if outputs is None:
        shutil.rmtree(root)
        shutil.rmtree(base, ignore_errors=True)
        return False
    totals.rounds += 1
    done = 0
    for j, out in zip('AB', outputs):
        row = job_rows(out).get(src[j])
        assert row is not None, (j, out)
        new, failure = row
        if failure:
            assert open(src[j], 'rb').read() == before[j], \
                'job %s failed (%s), but its source changed' % (j, failure)
            continue
        done += 1
        if hashlib.md5(audio_of(open(new, 'rb').read())).hexdigest() != own[j]:
            totals.foreign += 1
            raise AssertionError('job %s reports %s done, which holds other audio' % (j, new))
        title = str(ID3(new, load_v1=False).get('TIT2', ''))
        assert title == 'Song One', (new, title)
        assert os.path.exists(src[j]) == copy, (j, src[j])
    totals.both_done += done == 2
    totals.one_failed += done < 2
    # Every audio whole somewhere: at its source or in the base folder.
    seen = census([root, base], {own['A']: 'A', own['B']: 'B'})
    for paths in seen.values():
        totals.lost += not paths
    assert all(seen.values()), seen
    parts = files_of_kind([root, base], is_temporary)
    totals.parts += len(parts)
    assert parts == [], parts
    shutil.rmtree(root)
    shutil.rmtree(base)
    return True


def calls_of_one_job(strace, root, base, copy):
    """The points a job can be held at: (call, k) for each of its flushes, renames and
    removals, counted from a run alone."""
    src = two_job_sources(root, 'count', 200)
    log = root + '-calls.log'
    extra = copy_settings(os.path.dirname(root)) if copy else []
    subprocess.run([strace, '-f', '-qq', '-o', log, '-e', 'trace=' + ','.join(SYSCALL_NUMBERS),
                    bench, 'tag', os.path.dirname(os.path.dirname(src)), base] + extra,
                   check=True, stdout=subprocess.DEVNULL)
    counts = collections.Counter()
    with open(log) as f:
        for line in f:
            call = line.split(None, 1)[1].split('(', 1)[0] if ' ' in line else ''
            counts[call] += call in SYSCALL_NUMBERS
    os.unlink(log)
    shutil.rmtree(root)
    shutil.rmtree(base)
    return [(call, k) for call in SYSCALL_NUMBERS for k in range(1, counts[call] + 1)]


def two_jobs(disk, other, strace, unheld_rounds):
    totals = counts('rounds', 'held', 'both_done', 'one_failed', 'lost', 'foreign', 'parts')
    for copy in (False, True):
        mode = 'copy' if copy else 'move'
        for name, a, b in [('disk-to-tmpfs', disk, other), ('tmpfs-to-disk', other, disk)]:
            if not strace:
                break
            points = calls_of_one_job(strace, os.path.join(a, 'count-%s-%s' % (mode, name)),
                                      os.path.join(b, 'music-count-%s-%s' % (mode, name)), copy)
            # A held at each point; meanwhile B runs whole, or is held at each of its points in
            # turn; then A goes on to its end, then B.
            for held_a in points:
                for held_b in [None] + points:
                    def start(a_args, b_args):
                        pa, pid_a = held_process(strace, held_a[0], held_a[1], [bench] + a_args)
                        if pid_a is None:
                            pa.communicate()
                            return None
                        if held_b is None:
                            out_b = subprocess.run([bench] + b_args, capture_output=True).stdout
                            return resumed(pa, pid_a), out_b
                        pb, pid_b = held_process(strace, held_b[0], held_b[1], [bench] + b_args)
                        if pid_b is None:  # B ended before that point: a round without it
                            pb.communicate()
                            resumed(pa, pid_a)
                            return None
                        out_a = resumed(pa, pid_a)
                        return out_a, resumed(pb, pid_b)
                    tag_ = '%s-%s-%s%d-%s' % (mode, name, held_a[0], held_a[1],
                                              '%s%d' % held_b if held_b else 'whole')
                    root = os.path.join(a, 'two-' + tag_)
                    os.makedirs(root)
                    if two_jobs_round(totals, root, os.path.join(b, 'music-two-' + tag_), copy,
                                      start):
                        totals.held += 1
        rng = random.Random(55)
        for r in range(unheld_rounds):
            def start(a_args, b_args):
                first, second = (a_args, b_args) if r % 2 == 0 else (b_args, a_args)
                p1 = subprocess.Popen([bench] + first, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                time.sleep(rng.uniform(0, 0.030))
                p2 = subprocess.Popen([bench] + second, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                o1, o2 = p1.communicate()[0], p2.communicate()[0]
                return (o1, o2) if r % 2 == 0 else (o2, o1)
            root = os.path.join(other, 'two-%s-r%d' % (mode, r))
            os.makedirs(root)
            two_jobs_round(totals, root, os.path.join(disk, 'music-two-%s-r%d' % (mode, r)), copy, start)
    print('two jobs, one name: %d rounds (%d held by strace at a flush, rename or removal, '
          '%d started 0-30 ms apart), both done %d, one failed with its source kept %d; %d audio '
          'lost, %d under another job\'s name, %d temporary files left' % (
              totals.rounds, totals.held, 2 * unheld_rounds, totals.both_done, totals.one_failed,
              totals.lost, totals.foreign, totals.parts))


def main():
    if ID3 is None:
        print('mutagen is missing (python3-mutagen): the new tags cannot be read back')
        return 1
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


def run(tmp, other):
    disk = os.path.join(tmp, 'disk')
    os.makedirs(disk)
    strace = shutil.which('strace')
    if TWO_JOBS_ONLY:
        two_jobs(disk, other, strace, UNHELD_ROUNDS)
        return 0
    # How long a whole run takes here, so that the timed kills fall inside the work.
    src = make_sources(disk, 'timing')
    started = time.monotonic()
    tag(os.path.dirname(src), os.path.join(other, 'timing'))
    whole = time.monotonic() - started
    shutil.rmtree(os.path.dirname(src))
    shutil.rmtree(os.path.join(other, 'timing'))

    if strace is None:
        print('strace is missing: only kills at a random moment')
    totals = counts('rounds', 'lost', 'doubled', 'in_window', 'in_work', 'untagged', 'parts',
                    'asides', 'aside_after_kill')
    direction('disk-to-tmpfs', disk, other, strace, whole, totals)
    direction('tmpfs-to-disk', other, disk, strace, whole, totals)
    points = 0
    if strace:
        for name, a, b, dups, mode in [('every-disk-to-tmpfs', disk, other, False, 'write'),
                                       ('every-tmpfs-to-disk', other, disk, False, 'write'),
                                       ('every-disk-to-disk', disk, disk, False, 'write'),
                                       ('every-duplicates-disk-to-tmpfs', disk, other, True, 'write'),
                                       ('every-clear-disk-to-tmpfs', disk, other, False, 'clear'),
                                       ('every-remove-disk-to-tmpfs', disk, other, False, 'remove'),
                                       ('every-leave-disk-to-tmpfs', disk, other, False, 'leave')]:
            points += every_point(name, a, b, strace, totals, dups, mode)
    print('%d rounds (a whole run takes %.0f ms), %d of them killed at each flush, rename, '
          'removal and move mark: %d kills fell in the middle of the work, %d between a copy and '
          'the removal of its source, %d left a source set aside; after the next run %d audio '
          'lost, %d doubled, %d without their new tags, %d temporary files and %d sources set '
          'aside left' % (
              totals.rounds, whole * 1000, points, totals.in_work, totals.in_window,
              totals.aside_after_kill, totals.lost, totals.doubled, totals.untagged, totals.parts,
              totals.asides))
    two_jobs(disk, other, strace, UNHELD_ROUNDS)
    return 0


sys.exit(main())
