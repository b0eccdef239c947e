// One album from any lookup source with its tracks.  The tag engine turns it into a file's
// tag by matching the file's title to a track; the lookups fill it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Where a CDDB or freedb match came from (category, disc id, the artist/title line); a
// MusicBrainz record keeps its release id in MatchText.
struct CddbMatch
{
    QString Category;
    QString DiscID;
    QString MatchText;

    bool operator==(const CddbMatch &) const = default;
};

// ReleaseFlags values; one is set per record.
namespace ReleaseFlag {
enum : int { Album = 1, Single = 2, Live = 4, EP = 8, Compilation = 16, Other = 32 };
}

struct AlbumRecord
{
    QString Artist;
    QString Album;
    QString Year;        // "" when the source has none
    int TrackCount = 0;  // entries of Titles
    QStringList Titles;  // track n is Titles[n - 1]
    bool Valid = false;  // True only when the record was read completely
    QString Genre;
    CddbMatch Match;
    int AlbumNo = 0;     // the built-in database's 1-based album number
    int ReleaseFlags = 0;
    int Status = 0;      // 1 official release, 2 other
    // Tracks of each medium (disc) in order, their titles one medium after another in Titles;
    // empty where the source knows the album as one list (CDDB, the built-in database).
    QList<int> MediumTrackCounts;

    bool operator==(const AlbumRecord &) const = default;
};
