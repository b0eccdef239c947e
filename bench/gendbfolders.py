#!/usr/bin/python3
"""Lays every release of the built-in database out as untagged files, once per naming style,
and writes truth.tsv beside them (path, style, artist, album, title, track, disc, and the
track's place on the release, which a lookup of the database's one-disc record gives):

    gendbfolders.py OUTDIR [--db data/musicdb.txt] [--styles a,b,...]

Styles (each a folder of OUTDIR):
  nodash     Artist/Album/Artist Title.mp3
  nodashword Artist/Album/Artist The Title.mp3 (every title begins with one shared word)
  dotted     Artist/Album/NN. Artist - Title.mp3
  thetitle   Artist/Album/NN Artist - The Title.mp3
  parent     Music/Artist-Album/NN - Title.mp3
  albumonly  Artist/Album/NN.mp3
  discdash   Artist/Album/D-NN Title.mp3 (the tracks as two discs, numbered on each)
  junk       incoming/Album/artist_-_NN_-_title_[www.x.org]_320kbps.mp3
  artisttitle Artist/Album/NN - Artist-Title.mp3
The files are a few silent bytes: the add job reads their names alone."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from musicdbsource import read_releases  # noqa: E402

STYLES = ["nodash", "nodashword", "dotted", "thetitle", "parent", "albumonly", "discdash", "junk",
          "artisttitle"]


def releases(path):
    return [{"artist": r.artist, "album": r.album, "tracks": r.titles} for r in read_releases(path)]


def safe(text):
    return text.replace("/", " ").strip() or "_"


def junkform(text):
    return "_".join(safe(text).lower().split())


def layout(style, r, n, title):
    artist, album = safe(r["artist"]), safe(r["album"])
    t = safe(title)
    nn = "%02d" % n
    disc = ""
    track = n
    if style == "nodash":
        rel = "%s/%s/%s %s.mp3" % (artist, album, artist, t)
    elif style == "nodashword":
        t = "The " + t
        title = "The " + title
        rel = "%s/%s/%s %s.mp3" % (artist, album, artist, t)
    elif style == "dotted":
        rel = "%s/%s/%s. %s - %s.mp3" % (artist, album, nn, artist, t)
    elif style == "thetitle":
        if not title.lower().startswith("the "):
            t = "The " + t
            title = "The " + title
        rel = "%s/%s/%s %s - %s.mp3" % (artist, album, nn, artist, t)
    elif style == "parent":
        rel = "Music/%s-%s/%s - %s.mp3" % (artist, album, nn, t)
    elif style == "albumonly":
        rel = "%s/%s/%s.mp3" % (artist, album, nn)
    elif style == "discdash":
        half = (len(r["tracks"]) + 1) // 2
        d, track = (1, n) if n <= half else (2, n - half)
        disc = str(d)
        rel = "%s/%s/%d-%02d %s.mp3" % (artist, album, d, track, t)
    elif style == "junk":
        rel = "incoming/%s/%s_-_%s_-_%s_[www.x.org]_320kbps.mp3" % (album, junkform(artist), nn, junkform(t))
    elif style == "artisttitle":
        rel = "%s/%s/%s - %s-%s.mp3" % (artist, album, nn, artist, t)
    return rel, title, track, disc


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("outdir")
    ap.add_argument("--db", default=os.path.join(here, "..", "data", "musicdb.txt"))
    ap.add_argument("--styles", default=",".join(STYLES))
    args = ap.parse_args()
    rows = []
    for style in args.styles.split(","):
        if style not in STYLES:
            sys.exit("unknown style " + style)
        seen = set()
        for r in releases(args.db):
            for n, title in enumerate(r["tracks"], 1):
                rel, t, track, disc = layout(style, r, n, title)
                path = os.path.join(style, rel)
                if path in seen:
                    continue
                seen.add(path)
                full = os.path.join(args.outdir, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "wb") as f:
                    f.write(b"\0" * 1200)
                rows.append((path, style, r["artist"], r["album"], t, str(track), disc, str(n)))
    with open(os.path.join(args.outdir, "truth.tsv"), "w", encoding="utf-8") as f:
        f.write("path\tstyle\tartist\talbum\ttitle\ttrack\tdisc\tplace\n")
        for row in rows:
            f.write("\t".join(row) + "\n")


if __name__ == "__main__":
    main()
