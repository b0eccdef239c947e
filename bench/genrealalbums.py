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
  rawnames    names in Windows-1252 and Windows-1251 bytes, not UTF-8, as copied from old disks:
              albums, artist folders and flat "Artist - Title.mp3" names beside UTF-8 ones.
  rawabove    a library below a folder "Sammlung \xC4" between the added folder and the artists.

The invented artists are none of the built-in database's; its artists' albums are laid out
with the database's own titles.  A fixed seed: the files are the same on every run."""

import os
import random
import sys

from mutagen.id3 import ID3, TPE1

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
KINO = ("Кино", "Группа крови",
        ["Группа крови", "Закрой за мной дверь", "Война", "Спокойная ночь", "Мама, мы все сошли с ума", "Бошетунмай",
         "Легенда", "Звезда по имени Солнце"])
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

    def add(self, rel, artist, album, title, track=0, tag_artist=None):
        assert rel not in self.truth, rel
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(fake_audio())
        if tag_artist:
            tags = ID3()
            tags.add(TPE1(encoding=1, text=tag_artist))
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


def rawnames(c):
    def raw(text, codepage):
        """The text as a name written in that code page reads on Linux: each byte that is not
        UTF-8 kept as it is (Python's surrogateescape, as the program keeps it)."""
        return text.encode(codepage).decode("utf-8", "surrogateescape")

    for codepage, (artist, album, titles) in (("cp1252", AGAETIS), ("cp1251", KINO)):
        for n, title in enumerate(titles, 1):
            c.add(raw("%s/%s/%02d - %s.mp3" % (artist, album, n, title), codepage), artist, album, title, n)
    for n, title in enumerate(["Porch Light", "Café Noir", "Long Table", "Déjà Vu", "Orchard"], 1):
        c.add(raw("Copper Fox/Côte Sessions/%02d - %s.mp3" % (n, title), "cp1252"), "Copper Fox", "Côte Sessions",
              title, n)
    flat = [("cp1252", "Café Tacvba", "Eres"), ("cp1252", "Beyoncé", "Halo"),
            ("cp1252", "Motörhead", "Ace of Spades"), ("cp1251", "Кино", "Группа крови"), ("cp1251", "ДДТ", "Осень"),
            ("utf-8", "Ruby Hart", "Yellow Kite"), ("utf-8", "Sigur Rós", "Hoppípolla"), ("cp1252", "Felix Stone", "Low Tide")]
    for codepage, artist, title in flat:
        c.add(raw("Downloads/%s - %s.mp3" % (artist, title), codepage), artist, None, title)


def rawabove(c):
    # A byte that is not UTF-8 in a folder between the added folder and the artists' folders,
    # the only folder the added one holds.
    folder = "Sammlung \udcc4"
    c.album(folder + "/Kettle Drum/Hyphen Days", "Kettle Drum", "Hyphen Days", HYPHENED[1:11])
    c.album(folder + "/Lantern Row/Back Porch", "Lantern Row", "Back Porch", ["Porch Light", "Queen-Size Bed", "Long Table"])


CASES = {"plain": plain, "version": version, "titleonly": titleonly, "digits": digits, "shared": shared,
         "artistalbum": artistalbum, "various": various, "rawnames": rawnames, "rawabove": rawabove}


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
