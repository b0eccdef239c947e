#!/usr/bin/python3
"""Generates the files whose proposed values went wrong in use, one folder per case, and
writes truth.tsv beside them (path, case, artist, album, title, year):

    genhardcases.py OUTDIR

turkish: "İbrahim Tatlıses - Title.mp3" without tags in a folder of eight such names, and a
tagged "DİLA" / "İstanbul" file (the letter İ, U+0130, whose lower case is two units long).
titleonly: "Nils & The Nightjars - Title.mp3" whose ID3v2 tag holds only the title.
oversized: one file whose ID3v2 title is 75,000 characters long, "A - B - C" without an artist.
yearfolder: "Artist/Album (Year)/NN - Title.mp3" and "Artist/Album [Year]/..." without tags."""

import os
import random
import sys

from mutagen.id3 import ID3, TALB, TIT2, TPE1, TYER

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gencollection import fake_audio  # noqa: E402


def write(path, artist=None, album=None, title=None, year=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(fake_audio())
    frames = [(TPE1, artist), (TALB, album), (TIT2, title), (TYER, year)]
    if any(v is not None for _, v in frames):
        tags = ID3()
        for frame, value in frames:
            if value is not None:
                tags.add(frame(encoding=1, text=value))
        tags.save(path, v1=0, v2_version=3)


def generate(out):
    rows = []

    def add(case, rel, artist, album, title, year="", tags=None):
        path = os.path.join(out, rel)
        write(path, **(tags or {}))
        rows.append((path, case, artist, album, title, year))

    titles = ["Aramam", "Mavi Mavi", "Haram Geceler", "Yağmurlar", "Mutlu Ol Yeter", "Ayağında Kundura",
              "Bir Kulunu Çok Sevdim", "Selam Söyle"]
    for t in titles:
        add("turkish", "Türkçe/Karışık/İbrahim Tatlıses - %s.mp3" % t, "İbrahim Tatlıses", "", t)
    add("turkish", "Türkçe/Tagged/01.mp3", "DİLA", "İstanbul Hatırası", "İstanbul", "2004",
        {"artist": "DİLA", "album": "İSTANBUL HATIRASI", "title": "İSTANBUL", "year": "2004"})

    for n, t in enumerate(["Blue", "Harbour Lights", "Small Hours"], 1):
        add("titleonly", "Nightjars/Blue Album/Nils & The Nightjars - %s.mp3" % t, "Nils & The Nightjars",
            "Blue Album", t, "", {"title": t})

    # Three pieces of 25,000 characters and no artist: the first piece becomes the artist and
    # is compared with the second, each as long as a whole tag could make it.
    rng = random.Random(22)
    words = ["Morning", "Rain", "Golden", "Heart", "River", "Night", "Fire", "Dream", "Ocean"]

    def piece():
        return " ".join(rng.choice(words) for _ in range(5000))[:25000].strip()

    long_title = " - ".join(piece() for _ in range(3))
    add("oversized", "Oversized/Some Band - Long One/01 - Long.mp3", "Some Band", "Long One", long_title, "",
        {"title": long_title})

    for n, t in enumerate(["Morning Rain", "Golden Road", "Winter Light"], 1):
        add("yearfolder", "Nina Sky/Deep Water (2019)/%02d - %s.mp3" % (n, t), "Nina Sky", "Deep Water", t, "2019")
        add("yearfolder", "Joe Fox/Paper Moons [1998]/%02d - %s.mp3" % (n, t), "Joe Fox", "Paper Moons", t, "1998")

    with open(os.path.join(out, "truth.tsv"), "w", encoding="utf-8") as f:
        f.write("path\tcase\tartist\talbum\ttitle\tyear\n")
        for row in rows:
            f.write("\t".join(r if len(r) < 60 else r[:40] + "..." for r in row) + "\n")
    return rows


def main(argv):
    if len(argv) != 1 or argv[0].startswith("-"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    rows = generate(argv[0])
    print("genhardcases: %d files in %s" % (len(rows), argv[0]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
