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

// The album a file names, whether or not its query sends it, and whether only the place of a
// folder gave it (which then says nothing about the release): a found release is compared
// with it.
struct OwnAlbum
{
    QString name;
    bool byPosition = false;
};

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
    // Set for one file's lookup: the release's artist or album is only related to the file's
    // (similar, or equal but for a number), so its values are not sure unless the file's own
    // title is one of its tracks.
    bool Related = false;

    bool operator==(const AlbumRecord &) const = default;
};
