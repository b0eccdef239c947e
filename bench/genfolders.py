#!/usr/bin/python3
"""Writes N small MP3 files in album folders of 10 to 15 files each, for timing the add job.

    genfolders.py OUTDIR N [--seed S]

Layout "Artist/Album/NN - Title.mp3"; every file has an ID3v2.3 tag (artist, album, title,
track, year) before three silent MPEG-1 layer III frames, and every fifth file an ID3v1.1
tag as well."""

import os
import random
import struct
import sys

WORDS = ["Morning", "Rain", "Golden", "Heart", "River", "Night", "Fire", "Dream", "Ocean",
         "Winter", "Summer", "Shadow", "Light", "Road", "Home", "Wild", "Blue", "Falling",
         "Dancing", "Stars", "Letter", "Garden", "Highway", "Silence", "Promise", "Echoes"]


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def frame(fid, text):
    body = b"\x00" + text.encode("latin-1")
    return fid.encode() + struct.pack(">I", len(body)) + b"\x00\x00" + body


def id3v2(artist, album, title, track, year):
    frames = (frame("TPE1", artist) + frame("TALB", album) + frame("TIT2", title)
              + frame("TRCK", str(track)) + frame("TYER", str(year)))
    return b"ID3\x03\x00\x00" + syncsafe(len(frames)) + frames


def id3v1(artist, album, title, track, year):
    def fixed(s, n):
        return s.encode("latin-1")[:n].ljust(n, b"\x00")
    return (b"TAG" + fixed(title, 30) + fixed(artist, 30) + fixed(album, 30) + fixed(str(year), 4)
            + b"\x00" * 28 + b"\x00" + bytes([track]) + b"\xff")


# MPEG-1 layer III, 128 kbit/s, 44.1 kHz: 417 bytes per frame.
AUDIO = (b"\xff\xfb\x90\x00" + b"\x00" * 413) * 3


def main():
    args = sys.argv[1:]
    seed = 1
    if "--seed" in args:
        i = args.index("--seed")
        seed = int(args[i + 1])
        del args[i:i + 2]
    out, total = args[0], int(args[1])
    rnd = random.Random(seed)
    made = 0
    album_no = 0
    while made < total:
        album_no += 1
        artist = "%s %s %d" % (rnd.choice(WORDS), rnd.choice(WORDS), album_no // 3)
        album = "%s %s %d" % (rnd.choice(WORDS), rnd.choice(WORDS), album_no)
        year = 1960 + rnd.randrange(60)
        folder = os.path.join(out, artist, album)
        os.makedirs(folder, exist_ok=True)
        for track in range(1, min(rnd.randint(10, 15), total - made) + 1):
            title = "%s %s" % (rnd.choice(WORDS), rnd.choice(WORDS))
            data = id3v2(artist, album, title, track, year) + AUDIO
            if made % 5 == 0:
                data += id3v1(artist, album, title, track, year)
            with open(os.path.join(folder, "%02d - %s.mp3" % (track, title)), "wb") as f:
                f.write(data)
            made += 1


if __name__ == "__main__":
    main()
