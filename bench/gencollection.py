#!/usr/bin/python3
"""Generates a small MP3 collection whose true values are known, in the layouts people keep,
and writes truth.tsv beside it (path, layout, artist, album, title, track).

    gencollection.py OUTDIR [--seed N] [--albums N]

Layouts: tidy "Artist/Album (Year)/NN - Title.mp3", dashed "Artist - Album/NN Artist -
Title.mp3", flat "Singles/Artist - Title.mp3", various "Various Artists/Album/NN - Artist -
Title.mp3", junk "downloads/artist_-_NN_-_title_[site]_192kbps.mp3".  Each file gets both
tags, only ID3v2 (written by mutagen), only ID3v1 (written here) or none, at random; tags,
where present, hold the true values.  A flat or junk file without an ID3v2 or ID3v1 album
has no true album (its folder is not one)."""

import os
import random
import struct
import sys

from mutagen.id3 import ID3, TALB, TIT2, TPE1, TRCK, TYER

FIRST = ["Nina", "Joe", "Maria", "Oskar", "Lena", "Sam", "Ruby", "Victor", "Ada", "Felix"]
LAST = ["Sky", "Fox", "Lopez", "Berg", "Moreno", "Hart", "Quinn", "Stone", "Wolf", "Reyes"]
BANDS = ["Echo Park", "Silver Lining", "Paper Moons", "Cold River", "Neon Garden",
         "Velvet Roads", "Iron Bloom", "Glass Harbour", "Copper Kites", "Lucky Strangers"]
WORDS = ["Morning", "Rain", "Golden", "Heart", "River", "Night", "Fire", "Dream", "Ocean",
         "Winter", "Summer", "Shadow", "Light", "Road", "Home", "Wild", "Blue", "Falling",
         "Dancing", "Stars", "Letter", "Garden", "Highway", "Silence", "Promise", "Echoes"]
SITES = ["[www.mp3site.net]", "[freemusic]", "(by ripper)", "[dl.example.com]"]


def artist_name(rng):
    if rng.random() < 0.5:
        return rng.choice(BANDS)
    return "%s %s" % (rng.choice(FIRST), rng.choice(LAST))


def phrase(rng, low, high):
    return " ".join(rng.sample(WORDS, rng.randint(low, high)))


def fake_audio():
    frame = bytearray(b"\x55" * 417)
    frame[0:4] = b"\xff\xfb\x90\x64"
    return bytes(frame) * 3


def id3v1(artist, album, title, track, year):
    def field(text, size):
        return text.encode("cp1252", "replace")[:size].ljust(size, b"\0")
    return (b"TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4)
            + field("", 28) + b"\0" + struct.pack("B", track) + b"\xff")


def write_file(path, rng, artist, album, title, track, year, total):
    """Writes the file with a random choice of tags; returns the album the tags carry."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    kind = rng.choices(["both", "v2", "v1", "none"], [3, 2, 2, 3])[0]
    with open(path, "wb") as f:
        f.write(fake_audio())
    if kind in ("both", "v2"):
        tags = ID3()
        tags.add(TPE1(encoding=1, text=artist))
        if album:
            tags.add(TALB(encoding=1, text=album))
        tags.add(TIT2(encoding=1, text=title))
        # Taggers write "n/total" as often as "n".
        tags.add(TRCK(encoding=1, text="%d/%d" % (track, total) if rng.random() < 0.5 else str(track)))
        tags.add(TYER(encoding=1, text=year))
        tags.save(path, v1=0, v2_version=3)
    if kind in ("both", "v1"):
        with open(path, "ab") as f:
            f.write(id3v1(artist, album, title, track, year))
    return album if kind != "none" else ""


def generate(out, seed=1, albums=40):
    rng = random.Random(seed)
    rows = []
    used = set()

    def add(layout, rel, artist, album, title, track, year, total, album_needs_tag=False):
        path = os.path.join(out, rel)
        if path in used:
            return
        used.add(path)
        tagged_album = write_file(path, rng, artist, album, title, track, year, total)
        true_album = tagged_album if album_needs_tag else album
        rows.append((path, layout, artist, true_album, title, str(track)))

    for a in range(albums):
        artist = artist_name(rng)
        album = phrase(rng, 1, 3)
        year = str(rng.randint(1965, 2020))
        total = rng.randint(6, 14)
        layout = ["tidy", "dashed", "various"][a % 3]
        va_album = phrase(rng, 1, 2) + " Sampler"
        for n in range(1, total + 1):
            title = phrase(rng, 1, 3)
            if layout == "tidy":
                rel = "%s/%s (%s)/%02d - %s.mp3" % (artist, album, year, n, title)
                add(layout, rel, artist, album, title, n, year, total)
            elif layout == "dashed":
                rel = "%s - %s/%02d %s - %s.mp3" % (artist, album, n, artist, title)
                add(layout, rel, artist, album, title, n, year, total)
            else:
                performer = artist_name(rng)
                rel = "Various Artists/%s/%02d - %s - %s.mp3" % (va_album, n, performer, title)
                add(layout, rel, performer, va_album, title, n, year, total)

    for _ in range(albums * 3):
        artist = artist_name(rng)
        title = phrase(rng, 1, 3)
        year = str(rng.randint(1965, 2020))
        album = phrase(rng, 1, 3)
        add("flat", "Singles/%s - %s.mp3" % (artist, title), artist, album, title, 0, year, 0,
            album_needs_tag=True)

    for _ in range(albums * 3):
        artist = artist_name(rng)
        title = phrase(rng, 1, 3)
        n = rng.randint(1, 15)
        year = str(rng.randint(1965, 2020))
        album = phrase(rng, 1, 3)
        junk = "%s_-_%02d_-_%s_%s_192kbps.mp3" % (artist.lower().replace(" ", "_"), n,
                                                   title.lower().replace(" ", "_"), rng.choice(SITES))
        add("junk", "downloads/" + junk, artist, album, title, n, year, 15, album_needs_tag=True)

    with open(os.path.join(out, "truth.tsv"), "w", encoding="utf-8") as f:
        f.write("path\tlayout\tartist\talbum\ttitle\ttrack\n")
        for row in rows:
            f.write("\t".join(row) + "\n")
    return rows


def main(argv):
    if not argv or argv[0].startswith("-"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    seed, albums = 1, 40
    if "--seed" in argv:
        seed = int(argv[argv.index("--seed") + 1])
    if "--albums" in argv:
        albums = int(argv[argv.index("--albums") + 1])
    rows = generate(argv[0], seed, albums)
    print("gencollection: %d files in %s" % (len(rows), argv[0]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
