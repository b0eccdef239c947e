// Whether a release found online answers a file: one rule for the CDDB and MusicBrainz
// clients.
#pragma once

#include "core/names/albumrecord.h"

#include <QString>

// The album a found release is compared with: the file's own where it has one, else the
// album asked for.
OwnAlbum albumOfFile(const OwnAlbum &own, const QString &asked);

// How a release stands to the file.  Its artist must be the file's or similar to it; then the
// file's own album ranks first, a related one (similar, or equal but for a number) next, and
// an album the file does not name (it has none, or only a folder's place gave it) last.  Any
// other album is refused.
enum class HitRank { Refused = -1, SameAlbum = 0, RelatedAlbum = 1, AlbumNotNamed = 2 };

// mine is albumOfFile's.  related tells that the release's names are only related to the
// file's (its artist, or its album where the file names it): its values are not sure.
HitRank rankOfHit(const QString &foundArtist, const QString &foundAlbum, const QString &artist,
                  const OwnAlbum &mine, bool &related);
