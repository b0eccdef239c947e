#!/usr/bin/python3
"""fennick-bench propose: the header, one tab-separated line of seven fields per .mp3 under
the folder (and nothing for other files), doubt words as four numbers; and on a generated
collection the tidy files with tags come out with their true values, and every file of an
"Album (Year)" folder with that album and year apart."""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
try:
    import gencollection
except ImportError as e:  # mutagen missing
    print("skip:", e)
    sys.exit(77)


def main(bench):
    with tempfile.TemporaryDirectory() as root:
        rows = gencollection.generate(root, seed=3, albums=3)
        with open(os.path.join(root, "cover.jpg"), "wb") as f:
            f.write(b"not audio")
        out = subprocess.run([bench, "propose", root], check=True, capture_output=True).stdout.decode("utf-8")
    lines = out.split("\n")
    assert lines[0] == "path\tartist\talbum\ttitle\ttrack\tyear\tdoubt", lines[0]
    assert lines[-1] == "", "output ends with a line end"
    body = [l.split("\t") for l in lines[1:-1]]
    assert all(len(f) == 7 for f in body), [f for f in body if len(f) != 7]
    assert sorted(f[0] for f in body) == sorted(r[0] for r in rows)
    for f in body:
        words = f[6].split(",")
        assert len(words) == 4 and all(w.isdigit() for w in words), f[6]
    proposed = {f[0]: f for f in body}
    checked = 0
    for path, layout, artist, album, title, track in rows:
        if layout != "dashed":
            continue
        p = proposed[path]
        assert p[1].casefold() == artist.casefold() and p[3].casefold() == title.casefold(), (p, artist, title)
        assert int(p[4]) == int(track), (p, track)
        checked += 1
    assert checked > 0
    # "Artist/Album (Year)/NN - Title": tagged or not, every file gets the album without the
    # year and the year apart.
    tidy = 0
    for path, layout, artist, album, title, track in rows:
        if layout != "tidy":
            continue
        p = proposed[path]
        year = os.path.basename(os.path.dirname(path)).rsplit("(", 1)[1].rstrip(")")
        assert p[2].casefold() == album.casefold() and p[5] == year, (p, album, year)
        tidy += 1
    assert tidy > 0
    print("propose: %d files checked" % len(body))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
