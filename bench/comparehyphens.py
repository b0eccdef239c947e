#!/usr/bin/python3
"""Compares two builds' fennick-bench propose and add over real-looking untagged albums whose
titles hold a hyphen inside a word (35 titles, some beginning with an artist of the built-in
database: Air-, Yes-, Prince-, Cream-, Boston-, Genesis-, Television-, Muse-), laid out as
"Artist/Album/NN - Title.mp3" among plain titles, with a version after the title ("NN - Title -
2011 Remaster.mp3"), as title-only names, as an album of such titles alone, and as
"NN - Artist-Title.mp3" compilations in various-artists folders and below "Music/".

    comparehyphens.py BEFORE_BENCH AFTER_BENCH [-v]

Judges artist, album, title and track: right, unsure (differs or is empty, but marked) or wrong
(differs and unmarked; the item after the colon), and prints the moves and a few examples of
each changed kind (SHOW=n for more)."""
import os
import sys
import tempfile
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gencollection import fake_audio
from comparelookups import run

HY = ["Self-Esteem", "Half-Light", "Cold-Hearted", "Far-Off", "Air-Conditioned Nightmare", "Yes-Man",
      "Well-Worn", "Twenty-One", "Ice-Cold", "Sun-Bleached", "Prince-Charming Blues", "Cream-Colored Sky",
      "Boston-Bound Train", "Genesis-Like Dawn", "Television-Static Heart", "Muse-Eyed Girl", "Queen-Size Bed",
      "Voulez-Vous", "Drive-In Saturday", "Freeze-Out", "Heart-Shaped Box", "Hand-Me-Down", "Long-Distance Call",
      "Slow-Motion Town", "Blue-Eyed Soul", "Left-Handed Waltz", "Re-Run", "Ever-Changing Sea", "Part-Time Lover",
      "Night-Time Drive", "Cross-Town Traffic", "Pre-Dawn", "Old-Fashioned Way", "Air-Raid Siren",
      "Yes-Or-No Song"]
PLAIN = ["Porch Light", "Long Table", "Morning Rain", "Golden River", "Paper Moon", "Quiet Harbour",
         "Open Road", "Winter Field", "Silver Line", "Last Train", "Empty Rooms", "Slow Fire"]
ARTISTS = ["Lantern Row", "Kettle Drum", "Copper Fox", "Marigold Static", "Fenwick Road", "Harbour Lights",
           "Nina Sky", "Velvet Roads"]
VERS = ["2011 Remaster", "Remastered 2009", "Live", "Mono", "Radio Edit", "Demo", "Acoustic", "Bonus Track"]

def layout():
    files = {}  # rel path -> (artist, album, title, track)
    h = 0
    def hy():
        nonlocal h
        t = HY[h % len(HY)]; h += 1; return t
    for a, artist in enumerate(ARTISTS):
        # numbered album: plain titles with two hyphen titles
        album = "Field Songs %d" % a
        titles = PLAIN[:6]
        titles[1] = hy(); titles[4] = hy()
        for i, t in enumerate(titles, 1):
            files["%s/%s/%02d - %s.mp3" % (artist, album, i, t)] = (artist, album, t, i)
        # version pieces
        album = "Live Rooms %d" % a
        titles = PLAIN[6:11]
        titles[2] = hy()
        for i, t in enumerate(titles, 1):
            v = VERS[(a + i) % len(VERS)] if i % 2 else None
            name = "%02d - %s%s.mp3" % (i, t, " - " + v if v else "")
            files["%s/%s/%s" % (artist, album, name)] = (artist, album, t + (" (%s)" % v if v else ""), i)
        # title-only
        album = "Loose Ends %d" % a
        titles = [PLAIN[(a + k) % len(PLAIN)] for k in range(3)] + [hy()]
        for t in titles:
            files["%s/%s/%s.mp3" % (artist, album, t)] = (artist, album, t, 0)
    # an album folder of hyphen titles only
    for i, t in enumerate(HY[:10], 1):
        files["Kettle Drum/Hyphen Days/%02d - %s.mp3" % (i, t)] = ("Kettle Drum", "Hyphen Days", t, i)
    # compilations: Artist-Title in various-artists folders
    for c, va in enumerate(["Various Artists", "Various", "VA", "Compilations"]):
        album = "Summer Hits %d" % c
        for i in range(1, 7):
            artist = ARTISTS[(c + i) % len(ARTISTS)]
            t = PLAIN[(c * 3 + i) % len(PLAIN)]
            files["%s/%s/%02d - %s-%s.mp3" % (va, album, i, artist, t)] = (artist, album, t, i)
    # compilations of database artists with their own titles, and a small one
    db = [("Queen", "Bohemian Rhapsody"), ("Air", "Sexy Boy"), ("Yes", "Roundabout"),
          ("Cream", "Sunshine of Your Love"), ("Prince", "Little Red Corvette"), ("Metallica", "One")]
    for i, (artist, t) in enumerate(db, 1):
        files["Various Artists/Best Of/%02d - %s-%s.mp3" % (i, artist, t)] = (artist, "Best Of", t, i)
    for i, (artist, t) in enumerate(db[:3], 1):
        files["VA/Three Hits/%02d - %s-%s.mp3" % (i, artist, t)] = (artist, "Three Hits", t, i)
        files["Music/%02d - %s-%s.mp3" % (i, artist, t)] = (artist, None, t, i)
    files["Loose/05 - Cream-Sunshine of Your Love.mp3"] = ("Cream", None, "Sunshine of Your Love", 5)
    files["Loose Two/Queen-Bohemian Rhapsody.mp3"] = ("Queen", None, "Bohemian Rhapsody", 0)
    return files

def judge(row, want):
    artist, album, title, track = want
    marks = [int(d) for d in row[5].split(',')]
    fold = lambda s: ' '.join(s.split()).casefold()
    state = 'right'
    for item, got, w in ((0, row[0], artist), (1, row[1], album), (2, row[2], title)):
        if w is None or fold(got) == fold(w):
            continue
        if got == '' or marks[item] != 0:
            state = 'unsure'
        else:
            return 'wrong:%d' % item
    if track:
        got = int(row[3]) if row[3].isdigit() else 0
        if got != track:
            if got == 0 or marks[3] != 0:
                state = 'unsure'
            else:
                return 'wrong:3'
    return state

def main():
    before, after = sys.argv[1], sys.argv[2]
    files = layout()
    with tempfile.TemporaryDirectory() as tmp:
        root = os.path.join(tmp, 'shelf')
        for rel in files:
            p = os.path.join(root, rel)
            os.makedirs(os.path.dirname(p), exist_ok=True)
            with open(p, 'wb') as f:
                f.write(fake_audio())
        for way in ('propose', 'add'):
            old = run(before, [way, root], root)
            new = run(after, [way, root], root)
            moves = Counter(); ex = {}
            for rel, want in files.items():
                a, b = judge(old[rel], want), judge(new[rel], want)
                moves['%s->%s' % (a.split(':')[0], b.split(':')[0])] += 1
                if a != b or (b.startswith('wrong') and '-v' in sys.argv):
                    ex.setdefault('%s->%s' % (a, b), []).append((rel, old[rel][:6], new[rel][:6]))
            print('==', way, len(files), 'files:', dict(moves))
            for k, v in sorted(ex.items()):
                print('  ', k, len(v))
                for rel, o, n in v[:int(os.environ.get('SHOW', '3'))]:
                    print('      ', rel, '\n          before', o, '\n          after ', n)

main()
