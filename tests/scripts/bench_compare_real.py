#!/usr/bin/python3
"""The real-looking albums of genrealalbums.py and the before/after comparison over them:
the corpus is the same on every run, every file has its truth, its titles with a hyphen inside
a word are many and some begin with an artist of the built-in database, its tags hold what its
truth says, and its names that are not UTF-8 are the bytes of their truth in Windows-1251 or
-1252; a build compared with itself changes nothing, added whole or folder by folder; a build
that makes a right file wrong, lists it no more, or takes a doubt mark away or adds one, is
caught, listed and counted, whichever way it prints names that are not UTF-8; and a build
without its database is refused.

    bench_compare_real.py FENNICK_BENCH MUSICDB_SOURCE"""

import hashlib
import os
import re
import subprocess
import sys
import tempfile

BENCH_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench")
sys.path.insert(0, BENCH_DIR)
try:
    import genrealalbums
    from mutagen.id3 import ID3
except ImportError as e:  # mutagen missing
    print("skip:", e)
    sys.exit(77)
import comparelookups  # noqa: E402

# A stand-in for a later build: the bench's own lines with two of them changed.
AFTER = r'''#!/usr/bin/python3
import subprocess, sys
out = subprocess.run([%r] + sys.argv[1:], check=True, capture_output=True).stdout
lines = []
for line in out.decode("utf-8", "surrogateescape").split("\n"):
    f = line.split("\t")
    if "--no-db" not in sys.argv and f[0].endswith("Lantern Row/Field Songs/01 - Porch Light.mp3"):
        f[3], f[6] = "Porch", "0,0,0,0"  # a right title made wrong, and sure
    elif "--no-db" not in sys.argv and f[0].endswith("Lantern Row/Field Songs/03 - Long Table.mp3"):
        f[6] = "4,4,8,0"  # the same values, the title newly marked
    elif "--no-db" in sys.argv and f[0].endswith("Lantern Row/Field Songs/02 - Queen-Size Bed.mp3"):
        continue  # a right file no longer listed
    elif "--no-db" in sys.argv and f[0].endswith("Lantern Row/Field Songs/03 - Long Table.mp3"):
        f[3], f[6] = "Long", "4,4,8,0"  # a right title made wrong, with a doubt mark
    # Names that are not UTF-8 printed another way: the same files all the same.
    f[0] = f[0].replace("?", "\\xC0")
    lines.append("\t".join(f))
sys.stdout.buffer.write("\n".join(lines).encode("utf-8", "surrogateescape"))
'''


def corpus(root):
    """{relative path: (sha1 of the bytes, truth)} of every case."""
    out = {}
    for case in genrealalbums.CASES:
        truth = genrealalbums.generate_case(os.path.join(root, case), case)
        for rel, want in truth.items():
            with open(os.path.join(root, case, rel), "rb") as f:
                out[os.path.join(case, rel)] = (hashlib.sha1(f.read()).hexdigest(), want)
    return out


def check_corpus(source):
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        first, second = corpus(a), corpus(b)
        assert first == second, "the corpus differs between runs"
        on_disk = {os.path.relpath(os.path.join(d, n), a) for d, _, names in os.walk(a) for n in names}
        assert on_disk == set(first), on_disk ^ set(first)
        # A tag where a case needs one holds the true artist, or a title (the true one, with
        # its version piece or after its artist, or the file's own track number that a ripper
        # wrote for want of one) and a track and no artist; mutagen reads it.
        tagged, titled = 0, 0
        for rel in first:
            try:
                tags = ID3(os.path.join(a, rel))
            except Exception:
                continue
            artist, _, title, track = first[rel][1]
            if "TPE1" in tags:
                assert tags["TPE1"].text == [artist], rel
                tagged += 1
            else:
                text = tags["TIT2"].text[0]
                titles = title if isinstance(title, tuple) else (title,)
                assert (text in titles or text == "%s - %s" % (artist, titles[0])
                        or (text.isdigit() and int(text) == track)), rel
                assert tags["TRCK"].text[0].split("/")[0] == str(track), rel
                titled += 1
        assert tagged >= 3 and titled >= 20, (tagged, titled)
        # A name that is not UTF-8 holds its truth's text in Windows-1251 or -1252 bytes.
        stray = 0
        for rel, (_, want) in first.items():
            name = os.fsencode(rel)
            try:
                name.decode("utf-8")
                continue
            except UnicodeDecodeError:
                stray += 1
            texts = [t for t in want[:3] if t]
            assert any(all(t in name.decode(codec) for t in texts if t.encode(codec, "replace") in name)
                       and any(t.encode(codec, "replace") in name for t in texts)
                       for codec in ("cp1251", "cp1252")), rel
        assert stray >= 15, stray
    titles = set()
    for _, (_, _, title, _) in first.values():
        t = title[0] if isinstance(title, tuple) else title  # the title without its version piece
        if re.search(r"[^\W\d_]-[^\W\d_]", t):
            titles.add(t)
    assert len(titles) >= 30, sorted(titles)
    database = {r[0] for r in comparelookups.releases(source)}
    for artist in ["Air", "Yes", "Prince", "Cream", "Boston", "Genesis", "Television", "Muse"]:
        assert artist in database, artist
        assert any(t.startswith(artist + "-") for t in titles), artist
    # The invented artists are none of the database's: their names confirm nothing there.
    for artist in genrealalbums.ARTISTS:
        assert artist not in database, artist
    print("corpus: %d files, %d titles with a hyphen inside a word" % (len(first), len(titles)))


def compare(bench, after, source):
    args = [sys.executable, os.path.join(BENCH_DIR, "comparelookups.py"), bench, after, "--offline",
            "--source", source]
    for case in genrealalbums.CASES:
        args += ["--only", "real-" + case]
    return subprocess.run(args, capture_output=True, text=True, timeout=600)


def main(bench, source):
    check_corpus(source)
    same = compare(bench, bench, source)
    assert same.returncode == 0, same.stdout + same.stderr
    assert "changed lines 0; right -> wrong 0; became unsure 0; became sure 0" in same.stdout, same.stdout
    for way in ("add-tops", "add-albums", "add-artist", "add-albums-nodb"):
        assert re.search(r"real-bytes +%s +[1-9]" % way, same.stdout), same.stdout
    with tempfile.TemporaryDirectory() as tmp:
        after = os.path.join(tmp, "after-bench")
        with open(after, "w") as f:
            f.write(AFTER % os.path.abspath(bench))
        os.chmod(after, 0o755)
        for name in ("metadata.dat", "metaindex.dat"):  # the database the bench reads beside it
            os.symlink(os.path.join(os.path.dirname(os.path.abspath(bench)), name), os.path.join(tmp, name))
        done = compare(bench, after, source)
        # A bench without its database beside it would answer add as add --no-db: refused.
        alone = os.path.join(tmp, "alone")
        os.mkdir(alone)
        os.symlink(after, os.path.join(alone, "after-bench"))
        refused = compare(bench, os.path.join(alone, "after-bench"), source)
        assert refused.returncode == 2 and "no metadata.dat" in refused.stderr, refused.stdout + refused.stderr
    out = done.stdout
    assert done.returncode == 1, out + done.stderr
    # propose and the four ways of add with the database each changed two files; the four
    # without it each lost one and made one wrong with a doubt mark.
    assert "changed lines 18; right -> wrong 13; became unsure 9; became sure 5" in out, out
    wrong = out.split("right -> wrong: 13\n", 1)[1].split("\n\n", 1)[0]
    assert wrong.count("Lantern Row/Field Songs/01 - Porch Light.mp3") == 5, wrong
    assert wrong.count("Lantern Row/Field Songs/02 - Queen-Size Bed.mp3") == 4, wrong
    assert wrong.count("after  (unlisted)") == 4, wrong
    assert wrong.count("Lantern Row/Field Songs/03 - Long Table.mp3") == 4, wrong
    assert wrong.count("Lantern Row | Field Songs | Long | 03 |  | 4,4,8,0") == 4, wrong
    assert re.search(r"became unsure .*: 9 lines .*, 1 files\n +1  real-plain +add +title ", out), out
    assert re.search(r"real-plain +add-tops-nodb .*\n( .*\n)* +1  title\+doubt +right->marked ", out), out
    assert re.search(r"became sure .*: 5 lines .*, 1 files\n +1  real-plain +add +artist\+album ", out), out
    assert re.search(r"real-plain +add-albums-nodb .*\n( .*\n)* +1  unlisted +right->unlisted ", out), out
    print("compare: stable, and the changed files listed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
