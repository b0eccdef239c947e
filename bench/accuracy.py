#!/usr/bin/python3
"""How often the proposed values are right: generates a collection with gencollection.py,
runs `fennick-bench propose` over it and prints, per layout, the share of files whose
proposed artist, album, title and track equal the truth (texts compared without case and
with blanks collapsed; tracks as numbers, empty being 0).

    accuracy.py [FENNICK_BENCH] [--seed N] [--albums N] [--keep DIR] [--misses N]"""

import collections
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gencollection  # noqa: E402


def norm(text):
    return " ".join(text.split()).casefold()


def track(text):
    text = text.strip()
    return int(text) if text.isdigit() else 0


def main(argv):
    bench = "build/bin/fennick-bench"
    seed, albums, keep, misses = 1, 40, None, 0
    args = list(argv)
    for name in ("--seed", "--albums", "--keep", "--misses"):
        if name in args:
            i = args.index(name)
            value = args[i + 1]
            del args[i:i + 2]
            if name == "--seed":
                seed = int(value)
            elif name == "--albums":
                albums = int(value)
            elif name == "--keep":
                keep = value
            else:
                misses = int(value)
    if args:
        bench = args[0]

    with tempfile.TemporaryDirectory() as temp:
        root = keep or temp
        rows = gencollection.generate(root, seed, albums)
        out = subprocess.run([bench, "propose", root], check=True, capture_output=True).stdout
    proposed = {}
    lines = out.decode("utf-8").splitlines()
    header = lines[0].split("\t")
    for line in lines[1:]:
        values = dict(zip(header, line.split("\t")))
        proposed[values["path"]] = values

    fields = ("artist", "album", "title", "track")
    hits = collections.defaultdict(lambda: collections.Counter())
    shown = collections.Counter()
    for path, layout, artist, album, title, trk in rows:
        p = proposed.get(path)
        truth = {"artist": artist, "album": album, "title": title, "track": trk}
        ok = {}
        for f in fields:
            if p is None:
                ok[f] = False
            elif f == "track":
                ok[f] = track(p[f]) == track(truth[f])
            else:
                ok[f] = norm(p[f]) == norm(truth[f])
            hits[layout][f] += ok[f]
        hits[layout]["all"] += all(ok.values())
        hits[layout]["files"] += 1
        if misses and not all(ok.values()) and shown[layout] < misses:
            shown[layout] += 1
            print("miss %-8s %s\n     truth   %s\n     propose %s" % (
                layout, os.path.relpath(path, root) if keep else os.path.basename(path),
                " | ".join(truth[f] for f in fields),
                " | ".join(p[f] for f in fields) + "  doubt " + p["doubt"] if p else "(none)"))

    print("%-8s %6s %7s %7s %7s %7s %7s" % ("layout", "files", "artist", "album", "title", "track", "all"))
    total = collections.Counter()
    for layout in ("tidy", "dashed", "flat", "various", "junk"):
        h = hits[layout]
        n = h["files"] or 1
        total.update(h)
        print("%-8s %6d %6.1f%% %6.1f%% %6.1f%% %6.1f%% %6.1f%%" % (
            layout, h["files"], *(100.0 * h[f] / n for f in fields + ("all",))))
    n = total["files"] or 1
    print("%-8s %6d %6.1f%% %6.1f%% %6.1f%% %6.1f%% %6.1f%%" % (
        "overall", total["files"], *(100.0 * total[f] / n for f in fields + ("all",))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
