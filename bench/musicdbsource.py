"""Reads the built-in database's text source (data/musicdb.txt; its format in
lookup/dbsource.h) for the bench and test scripts.

    artist: Beatles, The | The Beatles      the sorting form, then the name (or the name alone)
    release: 1969 | album | Abbey Road      year | type | title
      Come Together                         one track a line, indented"""

from dataclasses import dataclass, field


@dataclass
class Release:
    artist: str  # the artist's natural name ("The Beatles")
    comma: str   # the artist as the source sorts it ("Beatles, The"); the name where it has one form
    year: str
    kind: str    # album, single, ep, compilation, live
    album: str
    titles: list = field(default_factory=list)


def read_releases(path):
    """Every release of the source, in the file's order."""
    out = []
    artist = comma = None
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if line.startswith('artist:'):
                names = [n.strip() for n in line[len('artist:'):].split('|')]
                artist, comma = names[-1], names[0]
            elif line.startswith('release:'):
                year, kind, album = [p.strip() for p in line[len('release:'):].split('|', 2)]
                out.append(Release(artist, comma, year, kind, album))
            elif line.startswith('  ') and out:
                out[-1].titles.append(line.strip())
    return out
