#!/usr/bin/python3
"""Generates real-looking albums as people keep them, untagged unless a case needs a tag, one
folder per case, and writes truth.tsv beside them (path, case, artist, album, title, track;
an empty cell is a value the files do not settle, 0 a track they do not give):

    genrealalbums.py OUTDIR [--cases a,b,...]

Cases:
  plain       Artist/Album/NN - Title.mp3: plain titles among titles with a hyphen inside a
              word ("Queen-Size Bed", "Self-Esteem", "Air-Conditioned Nightmare"), whole
              albums of such titles, and real albums of the built-in database's artists.
  version     NN - Title - 2011 Remaster.mp3, - Live, - Remastered 2011, - Radio Edit, - Mono
              ... as download stores name them; "01 - Stereo.mp3" and "Artist - Live.mp3".
  titleonly   Artist/Album/Title.mp3, some titles with a hyphen inside a word, some names
              "Queen-Title.mp3"; single files alone in a folder outside any artist's.
  digits      titles holding digits the name splits or joins: "1-800 Nowhere", "19-2000",
              "35 of a Mile in 10 Seconds" (the "/" of "3/5" dropped), junk download names.
  shared      names sharing a text without a dash: "01 Night Ferry Main Title.mp3",
              "Pink Floyd Money.mp3", "01 Ada Quinn Paper Boats.mp3".
  artistalbum Music/Artist-Album/NN - Artist-Title.mp3 and Music/Artist-Album/NN - Title.mp3.
  various     compilations in "Various Artists", "VA", "Compilations" and "Various" folders
              (NN - Artist-Title.mp3, NN - Artist - Title.mp3), a name directly in "Music",
              names that share their artist, names whose tag holds the artist.
  mixes       NN - Artist-Title.mp3 mixes under genre, decade and mix folders ("Pop/Singles
              2019/", "2010s/Summer Drive/", "Mixes/Road Trip/Artist-Title.mp3"), artists with
              a hyphen ("Jay-Z", "A-ha"), genre folders holding artist folders ("Rock/Foals/",
              "Hip-Hop/Jay-Z/") or "Artist - Album" folders, bands named as genres
              ("Music/Primus/", "Music/Jungle/", "Music/Space/").
  flat        flat download folders of "Artist - Title.mp3" with one "Foals-Spanish
              Sahara.mp3", digits in artists and titles ("Blink-182", "Pulp - Disco 2000").
  threepieces NN - Artist - Title.mp3 whose titles are version words ("Pavement - Stereo",
              "Courtney Love - Mono", a band named "Live") in compilations and in one
              artist's albums; self-titled songs with a version piece among NN - Title names
              ("Motörhead/Motörhead/01 - Motörhead - Live.mp3").
  soundtracks a composer's albums whose folder and titles share a hyphenated word
              ("Music/Danny Elfman/Spider-Man/01 - Spider-Man Main Title.mp3"), the same
              under "Soundtracks/", and a composer's folder holding one album.
  stores      NN - Title - Piece.mp3 with every version piece download stores write ("Original
              Mix", "2011 Remastered Version", "Live at Wembley", "Live in Tokyo 1985" ...).
  hyphenfolders album folders with a hyphen inside a word under their artist ("Twenty-One
              Candles (Remastered)", "Hand-Me-Down Summer"), Artist/Artist-Album/,
              Music/Artist-Album/.
  albumnames  album folders named "Music", "Singles", "Hits", "New" under their artist.
  numbers     digit titles: "16-Bit Hearts", "8-Bit Sunrise", "24-7", "99 Red Lights", "5
              Years" among title-only names, "D.C.B.A.-25" in a junk download name.
  tagtitles   tags holding a title and a track and no artist (TIT2 and TRCK only): "99 Red
              Lights", "1-800-Nowhere", "3-2-1 Liftoff", "Bohemian Rhapsody - Remastered
              2011", under an artist's album and in a flat folder of names that say nothing.
  guesses     values only a folder's place or a folder's own names give, which decide
              nothing else: a library not named "Music" holding a mix, a flat "Artist-Title"
              folder and an artist's album ("Musik/Party Mix 2010/01 - Foals-Spanish
              Sahara.mp3"), an artist's folder holding only albums ("Marrow Lane/Harbour
              (2010)/"), titles sharing an article after the artist's hyphen ("Hits/01 -
              Copper Fox-The Fear.mp3"), single version words that are titles ("Regina
              Spektor - Edit.mp3", "01 - Joy Division - Digital.mp3", a tag title "Beyonce -
              Radio"), "Artist - Album - NN - Title" self-titled albums ("Gorillaz - Gorillaz -
              11 - 19-2000.mp3"), store names with the number stuck to the artist ("01 Harrow &
              Vane - Undertow - Original Mix.mp3") or no number ("Northbound Ghosts - Wildfire -
              Extended Mix.mp3"), and Unplugged albums.
  numbernames numbers in names, tags and album folders: "Prince - 1999.mp3", "Feist -
              1-2-3-4.mp3", "50 Cent - In da Club.mp3", "311 - Amber.mp3" in a flat folder;
              "03 - U2 - 40.mp3", "02 - 311 - Amber.mp3" in a compilation; album folders
              "19", "25", "21", "1989", "1962-1966", "1982 - 1999", "2-Tone Summer", "3 Feet
              High and Rising", "10,000 Days", "1-800-Nowhere" under their artist; "2Pac/",
              "1349/", "1990s/Blur/"; "Disc 1 - Name/" and bare "1/", "2/" disc folders;
              "101 - Intro.mp3" disc-track names; tags whose artist is "311" or "1349", and a
              title "02" that is the tag's own track.
  bytes       names in Windows-1251 and Windows-1252 bytes, not UTF-8: "Кино - Группа
              крови.mp3", "Café Tacvba - Eres.mp3", an artist's folder and its album, and
              a library whose folder between the added folder and the artists' holds a
              stray byte ("Lib/Sammlung \\xC4/"), the same under "Archiv/Sammlung A/".
              Their truth is the text the bytes were written from: a value read from
              guessed letters is wrong unless it carries a doubt mark.

A truth of "" is a value the files do not give: any value is right only with a doubt mark.
The invented artists are none of the built-in database's; its artists' albums are laid out
with the database's own titles.  A fixed seed: the files are the same on every run."""

import os
import random
import sys

from mutagen.id3 import ID3, TIT2, TPE1, TRCK

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gencollection import fake_audio  # noqa: E402

PLAIN = ["Porch Light", "Long Table", "Harbour Lights", "Small Hours", "Paper Boats", "Quiet Engines",
         "Morning Rain", "Golden Road", "Winter Light", "Slow Train", "River Song", "Open Window",
         "Last Ferry", "Tin Roof", "Grey Morning", "Back Roads", "Candle Smoke", "Lighthouse",
         "Salt and Honey", "Northern Sky", "Wild Geese", "Empty Rooms", "Driftwood", "Old Friends",
         "Sunday Best", "Cold Water", "Evening Star", "Hometown", "Railway Bridge", "Late Summer",
         "First Snow", "Yellow Kite", "Orchard", "Stone Wall", "Ember", "Low Tide", "Blue Hour",
         "Kitchen Radio", "Sparrow", "Tall Grass", "Kindling"]

# Titles with a hyphen between two letters, no blank beside it.
HYPHENED = ["Queen-Size Bed", "Self-Esteem", "Half-Light", "Cold-Hearted", "Well-Worn Shoes",
            "Far-Off Lights", "Left-Hand Road", "Twenty-One Candles", "Slow-Motion Summer",
            "Second-Hand Heart", "Long-Distance Call", "Blue-Eyed Stranger", "Broken-Down Car",
            "Sun-Kissed", "Heart-Shaped Locket", "Ever-Changing Sky", "Kind-Hearted Woman",
            "Old-Fashioned Love", "Ice-Cold Lemonade", "Star-Crossed", "Paper-Thin Walls",
            "Bitter-Sweet Morning", "Part-Time Lover", "Low-Flying Birds", "Hand-Me-Down Coat",
            "Merry-Go-Round", "Mid-Life Waltz", "Off-Season", "X-Ray Eyes", "Re-Entry", "Co-Pilot",
            "Half-Remembered Song", "Sky-Blue Dress", "Ten-Cent Ring", "Wide-Eyed", "Cross-Town Bus",
            "Café-Crème", "Ça-Va Waltz", "Жили-Были", "Ōsaka-Bound"]
# Titles whose text before the hyphen is an artist of the built-in database.
ARTIST_HYPHENED = ["Air-Conditioned Nightmare", "Air-Raid Siren", "Yes-Man Blues", "Yes-or-No Girl",
                   "Prince-ly Sum", "Prince-Charming Blues", "Cream-Colored Ponies", "Cream-Soda Kisses",
                   "Boston-Bound Train", "Genesis-Era Sunday", "Television-Lit Room", "Muse-Struck"]

# Invented artists: none is an artist of the built-in database.
ARTISTS = ["Lantern Row", "Kettle Drum", "Copper Fox", "Fenwick Road", "Marrow Lane", "Ada Quinn",
           "Hollow Birch", "Saltmarsh", "Juniper Vale", "Oskar Berg", "Nina Moreno", "Tin Lanterns",
           "Ruby Hart", "Glass Harbour", "Felix Stone", "Anne-Marie Hart"]
ALBUMS = ["Field Songs", "Harbour Songs", "Night Walks", "Tin Roof Sessions", "Low Country",
          "Paper Moons", "Back Porch", "Blue Hour", "Quiet Engines", "Weather Report", "Long Way Round",
          "Open Windows", "Kitchen Tapes", "Salt Flats"]

# Releases of the built-in database's artists, with its own titles.
MEDDLE = ("Pink Floyd", "Meddle", ["One of These Days", "A Pillow of Winds", "Fearless", "San Tropez",
                                   "Seamus", "Echoes"])
OPERA = ("Queen", "A Night at the Opera",
         ["Death on Two Legs (Dedicated to...)", "Lazing on a Sunday Afternoon", "I'm in Love with My Car",
          "You're My Best Friend", "'39", "Sweet Lady", "Seaside Rendezvous", "The Prophet's Song",
          "Love of My Life", "Good Company", "Bohemian Rhapsody", "God Save the Queen"])
QUEEN_HITS = ("Queen", "Greatest Hits",
              ["Bohemian Rhapsody", "Another One Bites the Dust", "Killer Queen", "Fat Bottomed Girls",
               "Bicycle Race", "You're My Best Friend", "Don't Stop Me Now", "Save Me",
               "Crazy Little Thing Called Love", "Somebody to Love", "Now I'm Here",
               "Good Old-Fashioned Lover Boy", "Play the Game", "Flash", "Seven Seas of Rhye",
               "We Will Rock You", "We Are the Champions"])
ABBA_GOLD = ("ABBA", "ABBA Gold: Greatest Hits",
             ["Dancing Queen", "Knowing Me, Knowing You", "Take a Chance on Me", "Mamma Mia",
              "Lay All Your Love on Me", "Super Trouper", "I Have a Dream", "The Winner Takes It All",
              "Money, Money, Money", "SOS", "Chiquitita", "Fernando", "Voulez-Vous",
              "Gimme! Gimme! Gimme! (A Man After Midnight)", "Does Your Mother Know", "One of Us",
              "The Name of the Game", "Thank You for the Music", "Waterloo"])
PILLOW = ("Jefferson Airplane", "Surrealistic Pillow",
          ["She Has Funny Cars", "Somebody to Love", "My Best Friend", "Today", "Comin' Back to Me",
           "3/5 of a Mile in 10 Seconds", "D.C.B.A.-25", "How Do You Feel", "Embryonic Journey", "White Rabbit",
           "Plastic Fantastic Lover"])
YAYAS = ("The Rolling Stones", "Get Yer Ya-Ya's Out!",
         ["Jumpin' Jack Flash", "Carol", "Stray Cat Blues", "Love in Vain", "Midnight Rambler",
          "Sympathy for the Devil", "Live with Me", "Little Queenie", "Honky Tonk Women", "Street Fighting Man"])
OK_COMPUTER = ("Radiohead", "OK Computer",
               ["Airbag", "Paranoid Android", "Subterranean Homesick Alien", "Exit Music (For a Film)", "Let Down",
                "Karma Police", "Fitter Happier", "Electioneering", "Climbing Up the Walls", "No Surprises",
                "Lucky", "The Tourist"])
DARK_SIDE = ("Pink Floyd", "The Dark Side of the Moon",
             ["Speak to Me", "Breathe", "On the Run", "Time", "The Great Gig in the Sky", "Money", "Us and Them",
              "Any Colour You Like", "Brain Damage", "Eclipse"])
GORILLAZ = ("Gorillaz", "Gorillaz",
            ["Re-Hash", "5/4", "Tomorrow Comes Today", "New Genious (Brother)", "Clint Eastwood",
             "Man Research (Clapper)", "Punk", "Sound Check (Gravity)", "Double Bass", "Rock the House", "19-2000",
             "Latin Simone (¿Qué Pasa Contigo?)", "Starshine", "Slow Country", "M1 A1"])
BRINGING = ("Bob Dylan", "Bringing It All Back Home",
            ["Subterranean Homesick Blues", "She Belongs to Me", "Maggie's Farm", "Love Minus Zero/No Limit",
             "Outlaw Blues", "On the Road Again", "Bob Dylan's 115th Dream", "Mr. Tambourine Man", "Gates of Eden",
             "It's Alright, Ma (I'm Only Bleeding)", "It's All Over Now, Baby Blue"])
HIGHWAY = ("Bob Dylan", "Highway 61 Revisited",
           ["Like a Rolling Stone", "Tombstone Blues", "It Takes a Lot to Laugh, It Takes a Train to Cry",
            "From a Buick 6", "Ballad of a Thin Man", "Queen Jane Approximately", "Highway 61 Revisited",
            "Just Like Tom Thumb's Blues", "Desolation Row"])
DIFFERENT_CLASS = ("Pulp", "Different Class",
                   ["Mis-Shapes", "Pencil Skirt", "Common People", "I Spy", "Disco 2000", "Live Bed Show",
                    "Something Changed", "Sorted for E's & Wizz", "F.E.E.L.I.N.G.C.A.L.L.E.D.L.O.V.E.", "Underwear",
                    "Monday Morning", "Bar Italia"])
VAMPIRE = ("Vampire Weekend", "Vampire Weekend",
           ["Mansard Roof", "Oxford Comma", "A-Punk", "Cape Cod Kwassa Kwassa", "M79", "Campus", "Bryn",
            "One (Blake's Got a New Face)", "I Stand Corrected", "Walcott", "The Kids Don't Stand a Chance"])
INNERVISIONS = ("Stevie Wonder", "Innervisions",
                ["Too High", "Visions", "Living for the City", "Golden Lady", "Higher Ground",
                 "Jesus Children of America", "All in Love Is Fair", "Don't You Worry 'bout a Thing",
                 "He's Misstra Know-It-All"])
AGAETIS = ("Sigur Rós", "Ágætis byrjun",
           ["Intro", "Svefn-g-englar", "Starálfur", "Flugufrelsarinn", "Ný batterí", "Hjartað hamast (bamm bamm bamm)",
            "Viðrar vel til loftárása", "Olsen Olsen", "Ágætis byrjun", "Avalon"])
DISRAELI = ("Cream", "Disraeli Gears",
            ["Strange Brew", "Sunshine of Your Love", "World of Pain", "Dance the Night Away", "Blue Condition",
             "Tales of Brave Ulysses", "SWLABR", "We're Going Wrong", "Outside Woman Blues", "Take It Back",
             "Mother's Lament"])
MARQUEE = ("Television", "Marquee Moon",
           ["See No Evil", "Venus", "Friction", "Marquee Moon", "Elevation", "Guiding Light", "Prove It",
            "Torn Curtain"])
FRAGILE = ("Yes", "Fragile",
           ["Roundabout", "Cans and Brahms", "We Have Heaven", "South Side of the Sky", "Five Per Cent for Nothing",
            "Long Distance Runaround", "The Fish (Schindleria Praematurus)", "Mood for a Day",
            "Heart of the Sunrise"])
AUTOMATIC = ("R.E.M.", "Automatic for the People",
             ["Drive", "Try Not to Breathe", "The Sidewinder Sleeps Tonite", "Everybody Hurts",
              "New Orleans Instrumental No. 1", "Sweetness Follows", "Monty Got a Raw Deal", "Ignoreland",
              "Star Me Kitten", "Man on the Moon", "Nightswimming", "Find the River"])
# Known songs of the database's artists, for compilations: (artist, title).
HITS = [("Air", "Sexy Boy"), ("Yes", "Roundabout"), ("Prince", "When Doves Cry"), ("Cream", "Sunshine of Your Love"),
        ("Boston", "More Than a Feeling"), ("Genesis", "Firth of Fifth"), ("Television", "Marquee Moon"),
        ("Muse", "Plug In Baby"), ("Queen", "Bohemian Rhapsody"), ("Pulp", "Common People"),
        ("Vampire Weekend", "A-Punk"), ("Gorillaz", "19-2000")]

VERSIONS = ["2011 Remaster", "Remastered 2011", "Live", "Radio Edit", "Mono", "Stereo", "Single Version", "Demo",
            "Acoustic", "Bonus Track", "Remastered", "2009 Remaster"]


def safe(text):
    """A title as a file or folder name holds it: "/" cannot stand in one."""
    return text.replace("/", "-")


class Corpus:
    """Writes the files of one case under root; truth maps each path relative to root to
    (artist, album, title, track), where artist, album and title are a text, a tuple of texts
    any of which is right, or None (not settled by the files), and track 0 is not settled."""

    def __init__(self, root, rng):
        self.root = root
        self.rng = rng
        self.truth = {}

    def add(self, rel, artist, album, title, track=0, tag_artist=None, tag_title=None, tag_track=None):
        """tag_artist, or tag_title with tag_track, go into an ID3v2.3 tag that holds nothing else."""
        assert rel not in self.truth, rel
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(fake_audio())
        if tag_artist or tag_title:
            tags = ID3()
            if tag_artist:
                tags.add(TPE1(encoding=1, text=tag_artist))
            if tag_title:
                tags.add(TIT2(encoding=1, text=tag_title))
            if tag_track:
                tags.add(TRCK(encoding=1, text=tag_track))
            tags.save(path, v1=0, v2_version=3)
        self.truth[rel] = (artist, album, title, track)

    def album(self, folder, artist, album, titles, name="%(nn)s - %(title)s", first=1):
        for n, title in enumerate(titles, first):
            self.add("%s/%s.mp3" % (folder, name % {"nn": "%02d" % n, "title": safe(title), "artist": artist}),
                     artist, album, title, n)

    def invented_titles(self, count, hyphened):
        """count titles: plain ones with `hyphened` titles holding a hyphen in a word among them."""
        titles = self.rng.sample(PLAIN, count - len(hyphened)) + list(hyphened)
        self.rng.shuffle(titles)
        return titles


def plain(c):
    c.album("Lantern Row/Field Songs", "Lantern Row", "Field Songs", ["Porch Light", "Queen-Size Bed", "Long Table"])
    c.album("Kettle Drum/Hyphen Days", "Kettle Drum", "Hyphen Days", HYPHENED[1:11])
    c.album("Kettle Drum/Air Pockets", "Kettle Drum", "Air Pockets", ARTIST_HYPHENED[:10])
    # The other titles spread over albums of 8 to 12 titles, two to four in each.
    rest = HYPHENED[11:] + ARTIST_HYPHENED
    artists = ARTISTS[2:]
    for n, artist in enumerate(artists):
        titles = c.invented_titles(c.rng.randint(8, 12), rest[n::len(artists)])
        c.album("%s/%s" % (artist, ALBUMS[n % len(ALBUMS)]), artist, ALBUMS[n % len(ALBUMS)], titles)
    for artist, album, titles in (DIFFERENT_CLASS, VAMPIRE, INNERVISIONS, AGAETIS, QUEEN_HITS, OK_COMPUTER):
        c.album("%s/%s" % (artist, album), artist, album, titles)


def version(c):
    for (artist, album, titles), piece in ((MEDDLE, "2011 Remaster"), (OPERA, "Remastered 2011"),
                                           (DISRAELI, "Mono"), (MARQUEE, "2003 Remaster"), (FRAGILE, "Remastered")):
        for n, title in enumerate(titles, 1):
            rel = "%s/%s/%02d - %s - %s.mp3" % (artist, album, n, safe(title), piece)
            c.add(rel, artist, album, (title, "%s (%s)" % (title, piece)), n)
    live = ["Kindling", "Half-Light", "Porch Light", "Cold-Hearted", "Long Table", "Slow Train", "Yes-Man Blues",
            "Lighthouse"]
    c.album("Copper Fox/Live at the Mill", "Copper Fox", "Live at the Mill", live, "%(nn)s - %(title)s - Live")
    # An album whose last tracks are other versions, one each.
    titles = c.invented_titles(8, ["Paper-Thin Walls", "Air-Raid Siren"])
    c.album("Marrow Lane/Tin Roof Sessions", "Marrow Lane", "Tin Roof Sessions", titles)
    for n, piece in enumerate(VERSIONS, 9):
        title = c.rng.choice(titles)
        c.add("Marrow Lane/Tin Roof Sessions/%02d - %s - %s.mp3" % (n, title, piece),
              "Marrow Lane", "Tin Roof Sessions", (title, "%s (%s)" % (title, piece)), n)
    for n, (title, piece) in enumerate([("Cold-Hearted", "Radio Edit"), ("Self-Esteem", "Single Version"),
                                        ("Sun-Kissed", "Acoustic"), ("Star-Crossed", "Demo")], 1):
        c.add("Juniper Vale/Well-Worn/%02d - %s - %s.mp3" % (n, title, piece), "Juniper Vale", "Well-Worn",
              (title, "%s (%s)" % (title, piece)), n)
    # One text after the number is the title, whatever word it is.
    for n, title in [(1, "Stereo"), (2, "Shady Lane"), (3, "Transport Is Arranged"), (5, "Old to Begin"),
                     (6, "Type Slowly"), (7, "Embassy Row")]:
        c.add("Pavement/Brighten the Corners/%02d - %s.mp3" % (n, title), "Pavement", "Brighten the Corners", title, n)
    for artist, title in [("Copper Fox", "Live"), ("Marrow Lane", "Demo"), ("Ruby Hart", "Acoustic")]:
        c.add("Singles/%s - %s.mp3" % (artist, title), artist, None, title)


def titleonly(c):
    artist, album, titles = ABBA_GOLD
    for n, title in enumerate(titles, 1):
        c.add("ABBA/ABBA Gold Greatest Hits [1992]/%s.mp3" % safe(title), artist,
              (album, "ABBA Gold Greatest Hits"), title, n)
    titles = ["Porch Light", "Half-Light", "Long Table", "Sun-Kissed", "Orchard", "Well-Worn Shoes"]
    for title in titles:
        c.add("Lantern Row/Back Porch/%s.mp3" % title, "Lantern Row", "Back Porch", title)
    for title in c.invented_titles(9, ["Muse-Struck", "Prince-Charming Blues", "Merry-Go-Round"]):
        c.add("Hollow Birch/Night Walks/%s.mp3" % title, "Hollow Birch", "Night Walks", title)
    artist, album, titles = QUEEN_HITS
    for n, title in enumerate(titles, 1):
        c.add("Queen/Greatest Hits/Queen-%s.mp3" % safe(title), artist, album, title, n)
    c.add("Saltmarsh/Low Country/Saltmarsh-Grey Morning.mp3", "Saltmarsh", "Low Country", "Grey Morning")
    c.add("Saltmarsh/Low Country/Saltmarsh-Ice-Cold Lemonade.mp3", "Saltmarsh", "Low Country", "Ice-Cold Lemonade")
    # Alone in a folder that holds no artist's folder.
    c.add("Singles/Yes-Roundabout.mp3", "Yes", None, "Roundabout")
    c.add("Odds/Air-Conditioned Nightmare.mp3", None, None, "Air-Conditioned Nightmare")
    c.add("Loose/Half-Remembered Song.mp3", None, None, "Half-Remembered Song")


def digits(c):
    c.album("Fenwick Road/Commuter", "Fenwick Road", "Commuter",
            ["Early Train", "1-800 Nowhere", "Overpass", "Rush Hour", "Park and Ride"])
    artist, album, titles = PILLOW
    for n, title in enumerate(titles, 1):
        c.add("Jefferson Airplane/Surrealistic Pillow [1967]/%s.mp3" % title.replace("/", ""), artist, album, title, n)
    c.album("Gorillaz/Gorillaz", *GORILLAZ)
    c.album("Marrow Lane/Night Shift", "Marrow Lane", "Night Shift",
            ["24-7 Diner", "2-4-6-8 Motorway", "Plain Song", "7-11 Parking Lot", "1-2-3 Go", "Nine-to-Five"])
    for title in ["1-800 Nowhere", "19-2000 Miles", "35 Below", "99 Red Kites", "4-H Fair", "Porch Light"]:
        c.add("Marrow Lane/Odd Numbers/%s.mp3" % title, "Marrow Lane", "Odd Numbers", title)

    def junk(text):
        return "_".join(text.lower().replace("/", " ").split())
    c.add("incoming/dylan_single/bob_dylan_-_07_-_bob_dylan's_115th_dream_[www.example.org]_192kbps.mp3",
          "Bob Dylan", BRINGING[1], BRINGING[2][6], 7)
    for release, places in ((BRINGING, [1, 3, 7, 8]), (HIGHWAY, [1, 2, 4, 9])):
        for n in places:
            c.add("incoming/bob_dylan/bob_dylan_-_%02d_-_%s_[www.example.org]_192kbps.mp3" % (n, junk(release[2][n - 1])),
                  "Bob Dylan", release[1], release[2][n - 1], n)


def shared(c):
    # A film's name before each cue: which text is the title is the files' guess.
    for n, cue in enumerate(["Main Title", "The Crossing", "Harbour Lights", "Fog Horn", "Landing", "End Credits"], 1):
        c.add("Film/Night Ferry Score/%02d Night Ferry %s.mp3" % (n, cue), None, "Night Ferry Score",
              (cue, "Night Ferry " + cue), n)
    artist, album, titles = DARK_SIDE
    for n, title in enumerate(titles, 1):
        c.add("Pink Floyd/Dark Side/Pink Floyd %s.mp3" % title, artist, (album, "Dark Side"), title, n)
        if title in ("Speak to Me", "Breathe", "Time", "Money", "Us and Them", "Brain Damage", "Eclipse"):
            c.add("Music/Dark Side/Pink Floyd %s.mp3" % title, artist, (album, "Dark Side"), title, n)
    for word in ["Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"]:
        c.add("Music/Summer/Summer Party Mix %s.mp3" % word, "Summer Party Mix", "Summer", word)
    for n, title in enumerate(c.invented_titles(6, ["Sky-Blue Dress"]), 1):
        c.add("Ada Quinn/Harbour Songs/%02d Ada Quinn %s.mp3" % (n, title), "Ada Quinn", "Harbour Songs", title, n)
    for title in ["Lanterns", "Harbor", "Engines", "Ember", "Tide", "Paper"]:
        c.add("Music/Quiet Engines/Hollow Pines %s.mp3" % title, "Hollow Pines", "Quiet Engines", title)
    for n, title in enumerate(["Shadow", "Stars", "Sea", "Sun", "Night", "Wire"], 1):
        c.add("Café Tacvba/Re/%02d Café Tacvba - The %s.mp3" % (n, title), "Café Tacvba", "Re", "The " + title, n)
    c.album("Music/Automatic for the People", *AUTOMATIC, name="%(nn)s R.E.M. - %(title)s")


def artistalbum(c):
    artist, album, titles = YAYAS
    c.album("Music/%s-%s" % (artist, album), artist, album, titles, "%(nn)s - %(artist)s-%(title)s")
    artist, album, titles = OK_COMPUTER
    c.album("Music/%s-%s" % (artist, album), artist, album, titles)
    artist, album, titles = DIFFERENT_CLASS
    c.album("Music/%s-%s" % (artist, album), artist, album, titles, "%(nn)s - %(artist)s-%(title)s")
    c.album("Music/Lantern Row-Field Songs", "Lantern Row", "Field Songs",
            ["Porch Light", "Queen-Size Bed", "Long Table", "Half-Light", "Orchard"], "%(nn)s - %(artist)s-%(title)s")
    c.album("Music/Kettle Drum-Half-Time Show", "Kettle Drum", "Half-Time Show",
            ["Self-Esteem", "Cold-Hearted", "Slow Train", "Far-Off Lights", "Ember", "Boston-Bound Train"],
            "%(nn)s - %(artist)s-%(title)s")
    c.album("Downloads/Copper Fox-Kindling Sessions", "Copper Fox", "Kindling Sessions",
            c.invented_titles(7, ["Twenty-One Candles"]), "%(nn)s - %(artist)s-%(title)s")
    c.album("Music/Ruby Hart-Paper Moons", "Ruby Hart", "Paper Moons", c.invented_titles(8, ["X-Ray Eyes", "Co-Pilot"]))


def various(c):
    def compilation(folder, album, tracks, dash):
        for n, (artist, title) in enumerate(tracks, 1):
            c.add("%s/%02d - %s%s%s.mp3" % (folder, n, artist, dash, safe(title)), artist, album, title, n)
    summer = [("Tin Lanterns", "Harbour Lights"), ("Ruby Hart", "Yellow Kite"), ("Lantern Row", "Porch Light"),
              ("Kettle Drum", "Self-Esteem"), ("Felix Stone", "Late Summer"), ("Glass Harbour", "Half-Light"),
              ("Nina Moreno", "Sun-Kissed"), ("Oskar Berg", "Cold Water"), ("Saltmarsh", "Air-Conditioned Nightmare"),
              ("Juniper Vale", "Blue Hour")]
    compilation("Various Artists/Summer Hits", "Summer Hits", summer, "-")
    night = [("Anne-Marie Hart", "Paper Boats"), ("Copper Fox", "Cross-Town Bus"), ("Marrow Lane", "Night Walks"),
             ("Ada Quinn", "Long-Distance Call"), ("Hollow Birch", "Yes-Man Blues"), ("Felix Stone", "Low Tide"),
             ("Fenwick Road", "1-800 Nowhere"), ("Ruby Hart", "Merry-Go-Round"), ("Saltmarsh", "Wild Geese")]
    compilation("VA/Night Drive", "Night Drive", night, " - ")
    compilation("Compilations/Indie Spring", "Indie Spring", HITS, "-")
    compilation("Various/Party", "Party", [("Queen", "Bohemian Rhapsody"), ("Metallica", "One"), ("Air", "Sexy Boy"),
                                           ("Lantern Row", "Queen-Size Bed"), ("Prince", "When Doves Cry")], "-")
    # Directly in a container folder: the name's number is no place on an album.
    c.add("Music/05 - Metallica-One.mp3", "Metallica", None, "One")
    # Five names of one folder share their artist; the folder above is no artist's.
    for n, title in enumerate(["Porch Light", "Long Table", "Half-Light", "Orchard", "Slow Train"], 1):
        c.add("Tapes/Porch Tapes/%02d - Lantern Row-%s.mp3" % (n, title), "Lantern Row", None, title, n)
    # The tag holds the artist and nothing else.
    for n, (artist, title) in enumerate([("Copper Fox", "Kindling"), ("Marrow Lane", "Half-Light"),
                                         ("Kettle Drum", "Well-Worn Shoes")], 1):
        c.add("Tapes/Mixed Bag/%02d - %s-%s.mp3" % (n, artist, title), artist, None, title, n, tag_artist=artist)


def raw(text, codec):
    """A name written in `codec`'s bytes, as the file system hands it to Python."""
    return text.encode(codec).decode("utf-8", "surrogateescape")


def compilation(c, folder, album, tracks, name="%(nn)s - %(artist)s - %(title)s"):
    """tracks: (artist, title, truth title) or (artist, title); the truth title defaults to title."""
    for n, track in enumerate(tracks, 1):
        artist, title = track[:2]
        want = track[2] if len(track) > 2 else title
        c.add("%s/%s.mp3" % (folder, name % {"nn": "%02d" % n, "artist": safe(artist), "title": safe(title)}),
              artist, album, want, n)


SINGLES_2019 = [("Lizzo", "Juice"), ("Billie Eilish", "Bad Guy"), ("Lewis Capaldi", "Someone You Loved"),
                ("Dua Lipa", "Don't Start Now"), ("Lil Nas X", "Old Town Road"), ("Ariana Grande", "7 Rings"),
                ("Jonas Brothers", "Sucker"), ("Sam Smith", "How Do You Sleep"), ("Tones and I", "Dance Monkey"),
                ("Post Malone", "Circles")]
SUMMER_DRIVE = [("Sia", "Cheap Thrills"), ("Calvin Harris", "Summer"), ("Daft Punk", "Get Lucky"),
                ("Avicii", "Wake Me Up"), ("Major Lazer", "Lean On"), ("Mark Ronson", "Uptown Funk"),
                ("Pharrell Williams", "Happy"), ("Foster the People", "Pumped Up Kicks"),
                ("Kygo", "Firestone"), ("Lorde", "Royals")]
EIGHTIES = [("A-ha", "Take On Me"), ("Nena", "99 Luftballons"), ("Eurythmics", "Sweet Dreams"),
            ("Tears for Fears", "Shout"), ("Duran Duran", "Rio"), ("Cyndi Lauper", "Time After Time"),
            ("Run-D.M.C.", "Walk This Way"), ("Jay-Z", "Big Pimpin'"), ("Simple Minds", "Don't You"),
            ("Talk Talk", "It's My Life")]
ROAD_TRIP = [("Foals", "Spanish Sahara"), ("Lantern Row", "Porch Light"), ("Copper Fox", "Kindling"),
             ("Ruby Hart", "Yellow Kite"), ("Kettle Drum", "Self-Esteem"), ("Saltmarsh", "Grey Morning"),
             ("Felix Stone", "Late Summer"), ("Nina Moreno", "Sun-Kissed"), ("Glass Harbour", "Half-Light"),
             ("Oskar Berg", "Cold Water")]
TOTAL_LIFE = ("Foals", "Total Life Forever",
              ["Blue Blood", "Miami", "Total Life Forever", "Black Gold", "Spanish Sahara", "This Orient",
               "Fugue", "After Glow", "Alabaster", "2 Trees", "What Remains"])
HOLY_FIRE = ("Foals", "Holy Fire",
             ["Prelude", "Inhaler", "My Number", "Bad Habit", "Everytime", "Late Night", "Out of the Woods",
              "Milk & Black Spiders", "Providence", "Stepson", "Moon"])
BLUEPRINT = ("Jay-Z", "The Blueprint",
             ["The Ruler's Back", "Takeover", "Izzo (H.O.V.A.)", "Girls, Girls, Girls", "Jigga That Nigga",
              "U Don't Know", "Hola' Hovito", "Heart of the City (Ain't No Love)", "Never Change", "Song Cry"])
DISCOVERY = ("Daft Punk", "Discovery",
             ["One More Time", "Aerodynamic", "Digital Love", "Harder, Better, Faster, Stronger", "Crescendolls",
              "Nightvision", "Superheroes", "High Life"])
FRIZZLE = ("Primus", "Frizzle Fry",
           ["To Defy the Laws of Tradition", "Ground Hog's Day", "Too Many Puppies", "Mr. Knowitall",
            "Frizzle Fry", "John the Fisherman", "You Can't Kill Michael Malloy", "The Toys Go Winding Down",
            "Pudding Time", "Sathington Willoby", "Spaghetti Western", "Harold of the Rocks"])
FOR_EVER = ("Jungle", "For Ever",
            ["Smile", "Heavy, California", "Beat 54 (All Good Now)", "Cherry", "Happy Man", "House in LA",
             "Casio", "Mama Oh No", "Cosmo", "Home", "Pray", "Give Over"])
SPIDERS = ("Space", "Spiders",
           ["Neighbourhood", "Mister Psycho", "Female of the Species", "Money", "Me and You Versus the World",
            "Lovechild of the Queen", "No One Understands", "Voodoo Roller", "Drop Dead", "Dark Clouds"])


def mixes(c):
    compilation(c, "Pop/Singles 2019", "Singles 2019", SINGLES_2019, "%(nn)s - %(artist)s-%(title)s")
    compilation(c, "2010s/Summer Drive", "Summer Drive", SUMMER_DRIVE, "%(nn)s - %(artist)s-%(title)s")
    compilation(c, "80s/Mixtape 1985", "Mixtape 1985", EIGHTIES, "%(nn)s - %(artist)s-%(title)s")
    # A mix without numbers: which text is the artist only the hyphen says.
    for artist, title in ROAD_TRIP:
        c.add("Mixes/Road Trip/%s-%s.mp3" % (artist, title), artist, "Road Trip", title)
    # A genre folder holding artist folders, and one holding "Artist - Album" folders.
    for artist, album, titles in (TOTAL_LIFE, HOLY_FIRE):
        c.album("Rock/%s/%s" % (artist, album), artist, album, titles)
    c.album("Hip-Hop/Jay-Z/The Blueprint", *BLUEPRINT)
    c.album("Electronic/Daft Punk - Discovery", *DISCOVERY)
    c.album("Jazz/Ruby Hart - Blue Hour", "Ruby Hart", "Blue Hour", c.invented_titles(7, ["Half-Light"]))
    # Bands named as genres of the genre table, in a container: they keep their artists.
    for artist, album, titles in (FRIZZLE, FOR_EVER, SPIDERS):
        c.album("Music/%s/%s" % (artist, album), artist, album, titles)
    # Ten titles with a hyphen inside a word under an artist's folder: no mix.
    c.album("Music/Kettle Drum/Hyphen Days", "Kettle Drum", "Hyphen Days", HYPHENED[1:11])


def flat(c):
    for artist, title in [("Lizzo", "Juice"), ("Glass Harbour", "Low Tide"), ("Ruby Hart", "Yellow Kite"),
                          ("Foster the People", "Pumped Up Kicks"), ("Pulp", "Disco 2000"), ("Blink-182", "Dammit"),
                          ("Eiffel 65", "Blue"), ("The 1975", "Chocolate"), ("Nena", "99 Luftballons")]:
        c.add("Downloads/%s - %s.mp3" % (artist, title), artist, None, title)
    c.add("Downloads/Foals-Spanish Sahara.mp3", "Foals", None, "Spanish Sahara")
    c.add("Downloads/Kettle Drum - Self-Esteem.mp3", "Kettle Drum", None, "Self-Esteem")
    # Four names with blanks around the dash, one without.
    for artist, title in [("Copper Fox", "Kindling"), ("Marrow Lane", "Night Walks"), ("Saltmarsh", "Wild Geese"),
                          ("Oskar Berg", "Cold Water")]:
        c.add("New Stuff/%s - %s.mp3" % (artist, title), artist, None, title)
    c.add("New Stuff/Felix Stone-Late Summer.mp3", "Felix Stone", None, "Late Summer")
    # Only "X-Y" names, no folder above them.
    for artist, title in [("Tin Lanterns", "Harbour Lights"), ("Ada Quinn", "Paper Boats"), ("Nina Moreno", "Orchard"),
                          ("Hollow Birch", "Ember"), ("Juniper Vale", "Blue Hour")]:
        c.add("Incoming/%s-%s.mp3" % (artist, title), artist, None, title)


ALT_ROCK = [("Pavement", "Stereo"), ("Weezer", "Buddy Holly"), ("Pixies", "Debaser"), ("Courtney Love", "Mono"),
            ("Blur", "Song 2"), ("The Breeders", "Cannonball"), ("Live", "Lightning Crashes"), ("Beck", "Loser"),
            ("Oasis", "Live Forever"), ("Garbage", "Stupid Girl"), ("Hole", "Violet"), ("Radiohead", "Just")]
BRIGHTEN = ("Pavement", "Brighten the Corners",
            ["Stereo", "Shady Lane", "Transport Is Arranged", "Date w/ IKEA", "Old to Begin", "Type Slowly",
             "Embassy Row", "Blue Hawaiian", "We Are Underused", "Passat Dream", "Starlings of the Slipstream", "Fin"])
LIVE_THROUGH = ("Hole", "Live Through This",
                ["Violet", "Miss World", "Plump", "Asking for It", "Jennifer's Body", "Doll Parts",
                 "Credit in the Straight World", "Softer, Softest", "She Walks on Me", "I Think That I Would Die",
                 "Gutless", "Rock Star"])
MOTORHEAD = ("Motörhead", "Motörhead",
             ["Motörhead", "Vibrator", "Lost Johnny", "Iron Horse-Born to Lose", "White Line Fever",
              "Keep Us on the Road", "The Watcher", "Train Kept A-Rollin'"])


def threepieces(c):
    compilation(c, "Various Artists/Alt Rock 90s (2001)", "Alt Rock 90s", ALT_ROCK)
    compilation(c, "VA/Demo Tapes", "Demo Tapes",
                [("Copper Fox", "Demo"), ("Marrow Lane", "Porch Light"), ("Ruby Hart", "Wild Geese"),
                 ("Saltmarsh", "Edit"), ("Ada Quinn", "Half-Light"), ("Felix Stone", "Low Tide"),
                 ("Oskar Berg", "Cold Water")])
    for artist, album, titles in (BRIGHTEN, LIVE_THROUGH):
        c.album("Music/%s/%s" % (artist, album), artist, album, titles, "%(nn)s - %(artist)s - %(title)s")
    c.album("Lantern Row/Field Songs", "Lantern Row", "Field Songs",
            ["Mono", "Porch Light", "Queen-Size Bed", "Long Table", "Stereo", "Live Wire"],
            "%(nn)s - %(artist)s - %(title)s")
    # Self-titled songs whose version piece follows among NN - Title names.
    artist, album, titles = MOTORHEAD
    c.add("Motörhead/Motörhead/01 - Motörhead - Live.mp3", artist, album, ("Motörhead", "Motörhead (Live)"), 1)
    c.album("Motörhead/Motörhead", artist, album, titles[1:], first=2)
    c.add("Saltmarsh/Saltmarsh/01 - Saltmarsh - Demo.mp3", "Saltmarsh", "Saltmarsh",
          ("Saltmarsh", "Saltmarsh (Demo)"), 1)
    c.album("Saltmarsh/Saltmarsh", "Saltmarsh", "Saltmarsh", ["Grey Morning", "Ice-Cold Lemonade", "Wild Geese",
                                                             "Low Tide"], first=2)


SPIDER_MAN = ["Spider-Man Main Title", "Spider-Man Rescue", "Spider-Man Theme", "Spider-Man Finale", "Costume Montage"]
BATMAN = ["The Batman Theme", "Roof Fight", "Descent Into Mystery", "Flowers", "Clown Attack"]


def soundtracks(c):
    c.album("Music/Danny Elfman/Spider-Man", "Danny Elfman", "Spider-Man", SPIDER_MAN)
    c.album("Music/Danny Elfman/Batman", "Danny Elfman", "Batman", BATMAN)
    # The composer's folder holding one album, and soundtracks in a container: no artist.
    c.album("Danny Elfman/Spider-Man 2", "Danny Elfman", "Spider-Man 2",
            ["Spider-Man 2 Main Title", "Train Fight", "Spider-Man 2 Finale", "At the Bank", "Spider-Man 2 End Titles"])
    c.album("Soundtracks/Spider-Man", "", "Spider-Man", SPIDER_MAN)
    c.album("Soundtracks/X-Men", "", "X-Men", ["X-Men Main Title", "X-Men Suite", "Logan and Rogue", "X-Men End Title"])
    c.album("OST/Ant-Man", "", "Ant-Man", ["Ant-Man Theme", "Ant-Man Heist", "Tiny Hero", "Ant-Man End Credits"])
    c.album("Hollow Birch/Far-Off Lights", "Hollow Birch", "Far-Off Lights",
            ["Far-Off Lights", "Far-Off Lights Reprise", "Small Hours", "Far-Off Lights Part Two"])


STORE_PIECES = ["Original Mix", "Extended Mix", "Album Version", "Live at Wembley", "Club Mix", "Radio Mix",
                "Mono Version", "Stereo Version", "Live Version", "Acoustic Version", "Demo Version",
                "Remastered Version", "2011 Remastered Version", "2003 Digital Remaster", "Edit", "Instrumental",
                "Remix", "Live in Tokyo 1985", "Live from the Forum", "Dub Mix", "Unplugged", "Bonus Track",
                "Live at the BBC", "Single Edit", "Remastered 2020"]
TIDES = ["Undertow", "Riptide", "Sandbar", "Lighthouse", "Breakwater", "Rockpool", "Spring Tide", "Sea Glass",
         "Anchor", "Harbour Wall", "Low Water", "Slipway", "Tidemark", "Driftwood", "Foghorn", "Sea-Change",
         "Jetty", "Salt Spray", "Shingle", "Ebb-Tide Blues", "Mooring", "Crosscurrent", "Whitecaps", "Spindrift",
         "Dead Calm"]


def stores(c):
    for n, (title, piece) in enumerate(zip(TIDES, STORE_PIECES), 1):
        folder = "Music/Harbour Kings/Tides (2011)" if n <= 12 else "Music/Harbour Kings/Tides Deluxe"
        c.add("%s/%02d - %s - %s.mp3" % (folder, n if n <= 12 else n - 12, title, piece), "Harbour Kings",
              "Tides" if n <= 12 else "Tides Deluxe", (title, "%s (%s)" % (title, piece)), n if n <= 12 else n - 12)
    # The database's artists with the same pieces.
    artist, album, titles = OK_COMPUTER
    for n, (title, piece) in enumerate(zip(titles, STORE_PIECES[3:]), 1):
        c.add("Radiohead/OK Computer/%02d - %s - %s.mp3" % (n, safe(title), piece), artist, album,
              (title, "%s (%s)" % (title, piece)), n)
    # Title-only names with a piece.
    for title, piece in zip(["Porch Light", "Half-Light", "Long Table", "Orchard", "Sun-Kissed"],
                            ["Radio Mix", "Live at the Mill 2019", "2011 Remastered Version", "Acoustic Version",
                             "Extended Mix"]):
        c.add("Lantern Row/Back Porch/%s - %s.mp3" % (title, piece), "Lantern Row", "Back Porch",
              (title, "%s (%s)" % (title, piece)))


def hyphenfolders(c):
    for n, title in enumerate(["Paper-Thin Walls", "Half-Light", "Kindling"], 1):
        c.add("Music/The Ferris Wheels/Twenty-One Candles (Remastered)/%02d - %s - Remastered 2020.mp3" % (n, title),
              "The Ferris Wheels", "Twenty-One Candles", (title, "%s (Remastered 2020)" % title), n)
    for title in ["Porch Light", "Cold Water", "Sun-Kissed", "Orchard", "Low Tide", "Long Table"]:
        c.add("Marlow Reyes/Hand-Me-Down Summer/%s.mp3" % title, "Marlow Reyes", "Hand-Me-Down Summer", title)
    c.album("Music/Radiohead/Radiohead-OK Computer", *OK_COMPUTER)
    c.album("Music/Foals-Holy Fire", *HOLY_FIRE)
    c.album("Copper Fox/Copper Fox-Low Country", "Copper Fox", "Low Country", c.invented_titles(6, ["Co-Pilot"]))
    c.album("Anne-Marie Hart/Half-Time", "Anne-Marie Hart", "Half-Time", c.invented_titles(5, []))
    c.album("Glass Harbour/Re-Entry", "Glass Harbour", "Re-Entry", c.invented_titles(6, ["Re-Entry"]))
    c.album("Ruby Hart/Sun-Kissed (Deluxe)", "Ruby Hart", "Sun-Kissed", c.invented_titles(6, ["Sun-Kissed"]))
    c.album("Nina Moreno/X-Ray Eyes", "Nina Moreno", "X-Ray Eyes", c.invented_titles(5, []),
            "%(nn)s - Nina Moreno - %(title)s")


MADONNA_MUSIC = ("Madonna", "Music",
                 ["Music", "Impressive Instant", "Runaway Lover", "I Deserve It", "Amazing", "Nobody's Perfect",
                  "Don't Tell Me", "What It Feels Like for a Girl", "Paradise (Not for Me)", "Gone"])
SMITHS_SINGLES = ("The Smiths", "Singles",
                  ["Hand in Glove", "This Charming Man", "What Difference Does It Make",
                   "Heaven Knows I'm Miserable Now", "William, It Was Really Nothing", "How Soon Is Now",
                   "Shakespeare's Sister", "That Joke Isn't Funny Anymore"])
COLLINS_HITS = ("Phil Collins", "Hits",
                ["Another Day in Paradise", "I Missed Again", "Against All Odds", "In the Air Tonight",
                 "Easy Lover", "Two Hearts", "Sussudio", "One More Night", "Take Me Home"])
MCCARTNEY_NEW = ("Paul McCartney", "New",
                 ["Save Us", "Alligator", "On My Way to Work", "Queenie Eye", "Early Days", "New", "Appreciate",
                  "Everybody Out There", "Hosanna", "I Can Bet", "Looking at Her", "Road"])


def albumnames(c):
    for artist, album, titles in (MADONNA_MUSIC, SMITHS_SINGLES, COLLINS_HITS, MCCARTNEY_NEW):
        c.album("%s/%s" % (artist, album), artist, album, titles)
    c.album("Music/Kettle Drum/Top", "Kettle Drum", "Top", c.invented_titles(6, ["Self-Esteem"]))
    c.album("Copper Fox/Mixtape", "Copper Fox", "Mixtape", c.invented_titles(6, []), "%(nn)s - Copper Fox - %(title)s")
    for title in c.invented_titles(5, ["Half-Light"]):
        c.add("Ruby Hart/Singles/%s.mp3" % title, "Ruby Hart", "Singles", title)


ZIGGY = ("David Bowie", "The Rise and Fall of Ziggy Stardust and the Spiders from Mars",
         ["Five Years", "Soul Love", "Moonage Daydream", "Starman", "It Ain't Easy", "Lady Stardust", "Star",
          "Hang On to Yourself", "Ziggy Stardust", "Suffragette City", "Rock 'n' Roll Suicide"])


def numbers(c):
    c.album("Pixel Choir/Cartridge", "Pixel Choir", "Cartridge",
            ["16-Bit Hearts", "Save Point", "8-Bit Sunrise", "Continue", "0-60 in Five", "24-7", "99 Red Lights",
             "1000 Miles", "5 AM", "3-2-1 Liftoff"])
    artist, album, titles = ZIGGY
    for n, title in enumerate(titles, 1):
        name = "5 Years" if n == 1 else title
        c.add("David Bowie/Ziggy Stardust [1972]/%s.mp3" % name, artist, (album, "Ziggy Stardust"),
              (title, name), n)
    for n, title in [(1, "She Has Funny Cars"), (7, "D.C.B.A.-25"), (10, "White Rabbit")]:
        c.add("incoming/jefferson_airplane/jefferson_airplane_-_%02d_-_%s_[www.example.org]_192kbps.mp3"
              % (n, "_".join(title.lower().split())), "Jefferson Airplane", "Surrealistic Pillow", title, n)
    for artist, title in [("Pulp", "Disco 2000"), ("Prince", "1999"), ("Blink-182", "Adam's Song"),
                          ("U2", "40"), ("Eiffel 65", "Move Your Body"), ("Kettle Drum", "24-7")]:
        c.add("Singles/%s - %s.mp3" % (artist, title), artist, None, title)
    for title in ["24-7", "99 Red Lights", "1000 Miles", "5 AM", "Porch Light", "3-2-1 Liftoff"]:
        c.add("Nina Moreno/Night Owl/%s.mp3" % title, "Nina Moreno", "Night Owl", title)
    for title in ["Porch Light", "Long Table", "Orchard", "5 Years", "Cold Water"]:
        c.add("Lantern Row/Five Winters/%s.mp3" % title, "Lantern Row", "Five Winters", title)


TAG_TITLES = [("99 Red Lights", "3"), ("1-800-Nowhere", "1"), ("24-7", "2"), ("5 AM", "4"), ("1000 Miles", "5"),
              ("3-2-1 Liftoff", "6"), ("Long Table - Remastered 2011", "7"), ("0-60", "8")]


def tagtitles(c):
    def want(title):
        return (title.split(" - ")[0], title) if " - " in title else title
    for title, track in TAG_TITLES:
        n = int(track)
        c.add("Nina Moreno/Red Lights/Track %02d.mp3" % n, "Nina Moreno", "Red Lights", want(title), n,
              tag_title=title, tag_track=track)
        c.add("Fenwick Road/Commuter/%02d - %s.mp3" % (n, safe(title)), "Fenwick Road", "Commuter", want(title), n,
              tag_title=title, tag_track="%d/8" % n)
    c.add("Queen/A Night at the Opera/11.mp3", "Queen", "A Night at the Opera",
          ("Bohemian Rhapsody", "Bohemian Rhapsody - Remastered 2011"), 11,
          tag_title="Bohemian Rhapsody - Remastered 2011", tag_track="11")
    # Names that say nothing: the artist is nowhere.
    for n, title in enumerate(["Bohemian Rhapsody - Remastered 2011", "99 Red Lights", "1-800-Nowhere", "Self-Esteem",
                               "Porch Light - Live"], 1):
        c.add("Recovered/file%04d.mp3" % n, "", None, want(title), n, tag_title=title, tag_track=str(n))
    # A title with the artist-title shape, blanks around the dash, is read as one.
    c.add("Recovered/file0009.mp3", "Copper Fox", None, "Kindling", 9, tag_title="Copper Fox - Kindling", tag_track="9")


PARTY_MIX = [("Foals", "Spanish Sahara"), ("Bloc Party", "Banquet"), ("Editors", "Munich"), ("Klaxons", "Golden Skans"),
             ("Hot Chip", "Over and Over")]
ROADTRIP = [("Phoenix", "Lisztomania"), ("Foals", "Cassius"), ("Bloc Party", "Helicopter"),
            ("Editors", "Smokers Outside"), ("Klaxons", "Atlantis to Interzone")]
LONE_WORDS = [("Regina Spektor", "Edit"), ("Beyonce", "Radio"), ("Leftfield", "Original"), ("Linkin Park", "Session"),
              ("The Corrs", "Radio")]
STORE_NAMES = [("Northbound Ghosts", "Wildfire", "Extended Mix"), ("Lumen Drift", "Afterglow", "2011 Remastered Version"),
               ("Dana Whitlock", "Cold Harbour", "Radio Edit"), ("Marisol Keane", "Paper Moons", "Live at the Granary"),
               ("Kendrick Lamar", "Swimming Pools (Drank)", "Extended Version")]


def guesses(c):
    # Libraries added under a name of their own, holding a mix, a flat folder and an album.
    for top in ("Musik", "Backup"):
        for n, (artist, title) in enumerate(PARTY_MIX, 1):
            c.add("%s/Party Mix 2010/%02d - %s-%s.mp3" % (top, n, artist, title), artist, "Party Mix 2010", title, n)
        for artist, title in ROADTRIP:
            c.add("%s/Roadtrip/%s-%s.mp3" % (top, artist, title), artist, "Roadtrip", title)
        c.album("%s/Arcade Fire/Funeral (2004)" % top, "Arcade Fire", "Funeral",
                ["Neighborhood #1 (Tunnels)", "Neighborhood #2 (Laika)", "Une Annee Sans Lumiere"])
    c.album("Marrow Lane/Harbour (2010)", "Marrow Lane", "Harbour", ["Low Tide", "Gulls", "Breakwater"])
    c.album("Marrow Lane/Stones (2012)", "Marrow Lane", "Stones", ["Flint", "Chalk", "Shingle"])
    for n, title in enumerate(["The Fear", "The Trees", "The Road", "The Sea", "Dishes"], 1):
        c.add("Hits/%02d - Copper Fox-%s.mp3" % (n, title), "Copper Fox", None, title, n)
    c.add("Joy Division/Substance/01 - Joy Division - Digital.mp3", "Joy Division", "Substance", "Digital", 1)
    c.add("Joy Division/Substance/02 - Joy Division - Warsaw.mp3", "Joy Division", "Substance", "Warsaw", 2)
    c.album("Joy Division/Substance", "Joy Division", "Substance", ["Leaders of Men", "Transmission"], first=3)
    for artist, title in LONE_WORDS:
        c.add("Downloads/%s - %s.mp3" % (artist, title), artist, None, title)
    for n, (artist, title) in enumerate(LONE_WORDS, 8):
        c.add("Recovered/track%02d.mp3" % n, artist, None, title, n, tag_title="%s - %s" % (artist, title),
              tag_track=str(n))
    for n, title in enumerate(["Nutshell", "Brother", "No Excuses"], 1):
        c.add("Downloads/Alice in Chains - Unplugged - %02d - %s.mp3" % (n, title), "Alice in Chains", "Unplugged",
              title, n)
    c.album("Eric Clapton/Eric Clapton - Unplugged (1992)", "Eric Clapton", "Unplugged",
            ["Signe", "Before You Accuse Me", "Hey Hey"])
    for n, title in [(1, "Re-Hash"), (2, "5/4"), (3, "Tomorrow Comes Today"), (11, "19-2000")]:
        c.add("Gorillaz/2001 - Gorillaz/Gorillaz - Gorillaz - %02d - %s.mp3" % (n, safe(title)), "Gorillaz", "Gorillaz",
              (title, safe(title)), n)
    for n, (title, piece) in enumerate([("Undertow", "Original Mix"), ("Tidewater", "Album Version"),
                                        ("Breakwater", "Acoustic Version")], 1):
        c.add("Incoming/Harrow & Vane/Stillwater (2019)/%02d Harrow & Vane - %s - %s.mp3" % (n, title, piece),
              "Harrow & Vane", "Stillwater", "%s (%s)" % (title, piece), n)
    for artist, title, piece in STORE_NAMES:
        c.add("Incoming/%s - %s - %s.mp3" % (artist, title, piece), artist, None, "%s (%s)" % (title, piece))


def numbernames(c):
    for artist, title in [("Prince", "1999"), ("Feist", "1-2-3-4"), ("Van Halen", "1984"), ("Rush", "2112"),
                          ("Bellwether", "8-Bit Summer"), ("50 Cent", "In da Club"), ("10cc", "Dreadlock Holiday"),
                          ("3 Doors Down", "Kryptonite"), ("311", "Amber"), ("Blur", "Song 2"), ("Pulp", "Disco 2000")]:
        c.add("Downloads/%s - %s.mp3" % (artist, title), artist, None, title)
    c.add("Downloads/Oren Tally - 24-7 (Original Mix).mp3", "Oren Tally", None, ("24-7 (Original Mix)", "24-7"))
    for n, artist, title in [(1, "Blur", "Song 2"), (2, "311", "Amber"), (3, "U2", "40"),
                             (4, "The Smashing Pumpkins", "1979"), (5, "3 Doors Down", "Kryptonite"),
                             (6, "Sum 41", "Fat Lip"), (7, "Pulp", "Disco 2000"), (10, "50 Cent", "In da Club")]:
        c.add("Various Artists/Nineties (2005)/%02d - %s - %s.mp3" % (n, artist, title), artist, "Nineties", title, n)
    c.album("+44/When Your Heart Stops Beating (2006)", "+44", "When Your Heart Stops Beating",
            ["Lycanthrope", "155", "Make You Smile"])
    for top in ("", "Hip-Hop/"):
        c.album(top + "2Pac/All Eyez on Me (1996)", "2Pac", "All Eyez on Me",
                ["Ambitionz Az a Ridah", "All About U", "Skandalouz"])
    c.album("Pop/10cc/Greatest Hits (1979)", "10cc", "Greatest Hits",
            ["The Things We Do for Love", "Good Morning Judge", "Art for Art's Sake"])
    for artist, folder, titles in [
            ("Marrow Lane", "19", ["Kaleidoscope", "Paper Lanterns", "Night Bus"]),
            ("Marrow Lane", "2-Tone Summer", ["Skank Parade", "Rude Weather", "Checkerboard"]),
            ("Adele", "25", ["Hello", "Send My Love", "I Miss You"]),
            ("Adele", "21", ["Rolling in the Deep", "Rumour Has It", "Turning Tables"]),
            ("Plainsong Ferry", "3 Feet High and Rising", ["Intro Dance", "Say No Go", "Eye Know"]),
            ("Tool Fictional", "10,000 Days", ["Vicarious", "Jambi", "Wings"]),
            ("Nine Lives Club", "1-800-Nowhere", ["Dial Tone", "Switchboard", "Long Distance"]),
            ("Taylor Swift", "1989", ["Welcome to New York", "Blank Space", "Style"]),
            ("The Beatles", "1962-1966", ["Love Me Do", "Please Please Me", "From Me to You", "She Loves You"]),
            ("1349", "Hellfire (2005)", ["Hellfire", "Nathicana", "Sculptor of Flesh"])]:
        album = folder[:-7] if folder.endswith(")") else folder
        c.album("%s/%s" % (artist, folder), artist, album, titles)
    c.album("Prince/1982 - 1999", "Prince", "1999", ["1999", "Little Red Corvette", "Delirious"])
    c.album("1990s/Blur/Parklife", "Blur", "Parklife", ["Girls & Boys", "Tracy Jacks", "End of a Century"])
    for d, titles in [(1, ["Mellon Collie and the Infinite Sadness", "Tonight, Tonight", "Jellybelly"]),
                      (2, ["Where Boys Fear to Tread", "Bodies", "Thirty-Three"])]:
        c.album("The Smashing Pumpkins/Mellon Collie (1995)/Disc %d - %s" % (d, ["Dawn to Dusk", "Twilight to Starlight"][d - 1]),
                "The Smashing Pumpkins", ("Mellon Collie", "Mellon Collie (1995)"), titles)
        c.album("Copper Fox/Field Notes (2012)/%d" % d, "Copper Fox", "Field Notes", ["Opening %d" % d, "Closing %d" % d])
    for n, title in [(101, "Intro"), (102, "GhettoMusick"), (201, "Happy Valentine"), (202, "Bowtie")]:
        c.add("Outkast/Speakerboxxx (2003)/%d - %s.mp3" % (n, title), "Outkast", "Speakerboxxx", title, n % 100)
    # Tags that hold numbers.
    c.add("Compilations/Summer Drive (2014)/03 - 311 - Down.mp3", "311", "Summer Drive", "Down", 3,
          tag_artist="311", tag_title="Down", tag_track="3")
    c.add("Compilations/Summer Drive (2014)/04 - Blur - Parklife.mp3", "Blur", "Summer Drive", "Parklife", 4)
    c.add("Compilations/Summer Drive (2014)/05 - Pulp - Disco 2000.mp3", "Pulp", "Summer Drive", "Disco 2000", 5)
    for n, title in [(1, "Down"), (2, "Inner Light Spectrum")]:
        c.add("Rock/Transistor/%02d - %s.mp3" % (n, title), "311", "Transistor", title, n,
              tag_artist="311", tag_title=title, tag_track=str(n))
    c.add("Coldplay/Parachutes/02 - Shiver.mp3", "Coldplay", "Parachutes", "Shiver", 2, tag_title="02", tag_track="2")
    c.add("Coldplay/Parachutes/03 - Spies.mp3", "Coldplay", "Parachutes", "Spies", 3)


KINO = ("Кино", "Группа крови",
        ["Группа крови", "Закрой за мной дверь", "Война", "Спокойная ночь", "Мама, мы все сошли с ума"])


def bytes_names(c):
    c.add(raw("Music/Кино - Группа крови.mp3", "cp1251"), "Кино", None, "Группа крови")
    c.add(raw("Music/Café Tacvba - Eres.mp3", "cp1252"), "Café Tacvba", None, "Eres")
    c.add(raw("Music/Beyoncé - Halo.mp3", "cp1252"), "Beyoncé", None, "Halo")
    c.add("Music/Ruby Hart - Yellow Kite.mp3", "Ruby Hart", None, "Yellow Kite")
    artist, album, titles = KINO
    for n, title in enumerate(titles, 1):
        c.add(raw("%s/%s/%02d - %s.mp3" % (artist, album, n, title), "cp1251"), artist, album, title, n)
    artist, album, titles = AGAETIS
    for n, title in enumerate(titles[:5], 1):
        c.add(raw("%s/%s/%02d - %s.mp3" % (artist, album, n, title), "cp1252"), artist, album, title, n)
    # A stray byte in a folder between the added folder and the artists' changes nothing.
    for top in (raw("Lib/Sammlung Ä", "cp1252"), "Archiv/Sammlung A"):
        c.album("%s/Kettle Drum/Hyphen Days" % top, "Kettle Drum", "Hyphen Days", HYPHENED[1:11])
        c.album("%s/Copper Fox/Field Songs" % top, "Copper Fox", "Field Songs", ["Kindling", "Porch Light", "Low Tide"])
    # UTF-8 names in a folder of Windows-1252 bytes.
    c.album(raw("Die Ärzte/", "cp1252") + "Geräusch", "Die Ärzte", "Geräusch", ["Unrockbar", "Dir gehört mein Herz"])


CASES = {"plain": plain, "version": version, "titleonly": titleonly, "digits": digits, "shared": shared,
         "artistalbum": artistalbum, "various": various, "mixes": mixes, "flat": flat, "threepieces": threepieces,
         "soundtracks": soundtracks, "stores": stores, "hyphenfolders": hyphenfolders, "albumnames": albumnames,
         "numbers": numbers, "tagtitles": tagtitles, "guesses": guesses, "numbernames": numbernames,
         "bytes": bytes_names}


def generate_case(root, case, seed=42):
    """Writes one case's files under root; returns their truth (see Corpus)."""
    c = Corpus(root, random.Random("%s-%d" % (case, seed)))
    CASES[case](c)
    return c.truth


def cell(value):
    if value is None:
        return ""
    return value if isinstance(value, str) else value[0]


def main(argv):
    if not argv or argv[0].startswith("-"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    cases = list(CASES)
    if "--cases" in argv:
        cases = argv[argv.index("--cases") + 1].split(",")
        for case in cases:
            if case not in CASES:
                sys.exit("unknown case " + case)
    rows = []
    for case in cases:
        truth = generate_case(os.path.join(argv[0], case), case)
        for rel, (artist, album, title, track) in truth.items():
            rows.append((os.path.join(case, rel), case, cell(artist), cell(album), cell(title), str(track)))
    with open(os.path.join(argv[0], "truth.tsv"), "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write("path\tcase\tartist\talbum\ttitle\ttrack\n")
        for row in rows:
            f.write("\t".join(row) + "\n")
    print("genrealalbums: %d files in %s" % (len(rows), argv[0]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
