// The MusicBrainz XML web service (version 2): release and recording searches, the choice of
// the best release by its type, and the fetch of one release with its media and tracks.
#pragma once

#include "core/names/albumrecord.h"
#include "core/tags/tagrecord.h"
#include "lookup/mbparse.h"

#include <QList>
#include <QString>

struct MbMatch
{
    QString ReleaseID;
    QString Artist;
    QString Title;
    QString Year;        // four characters or ""
    int ReleaseFlags = 0;
    int Status = 0;      // 1 official, 2 other
};

// disc is the file's disc number (0 when not known): on a release of several media it picks
// the medium whose tracks the file is matched with.
// own is the file's album, sent or not (empty: the album asked).
TagRecord MbLookupFile(const QString &artist, const QString &album, const QString &title, int track,
                       int disc = 0, const OwnAlbum &own = {});
// A cached release answers only a file that names its artist and album on all their letters,
// or that asks the very artist and album of a search that found it; otherwise the service is
// asked.  A hit is taken only when its artist is the file's or similar to it; among the hits
// the file's own album wins, then a related one (the record is then Related), then an album
// the file does not name, where its album is empty or only a folder's place gave it; any
// other album is no answer.  Within a rank the type order (Album, EP, Single, ...) and then
// the service's order decide.  track is the file's number (0: none), which a cached release's
// track of that place answers where the title lost a number of it ("800 Nowhere" of "1-800
// Nowhere").
AlbumRecord MbFindRelease(const QString &artist, const QString &album, const QString &title,
                          const OwnAlbum &own = {}, int track = 0);
// count and best are written only when the server answered; callers start them at 0.
QList<MbMatch> MbSearchReleases(const QString &artist, const QString &album, const QString &title,
                                int &count, int &best);
AlbumRecord MbFetchRelease(const MbMatch &match);
void ParseReleaseType(const QString &typeText, int &flags, int &status);
// The place of a release type in the service's order: Album, EP, Single, Compilation, Live,
// Other; kMbTypeCount for any other flags.
inline constexpr int kMbTypeCount = 6;
int MbTypeRank(int flags);
// Sends the search for the three values; the reply as received, or "" (nothing sent, no
// connection, or a busy service).
QString MbBuildQuery(const QString &artist, const QString &album, const QString &title);
// One throttled GET; an empty reply or a 5xx status (the service is busy or failing) gives ""
// and sets LookupConnFailed.
QString MbGet(const QString &url);

// The matches of a search reply as received, values lower-cased; best as for
// MbSearchReleases (a track search leaves it alone).
QList<MbMatch> mbMatchesOfReply(const QString &reply, bool trackSearch, int &best);
// The record of a fetched release for the match that found it.
AlbumRecord mbRecordOfRelease(const MbMatch &match, const MbReleaseText &release);

// Forgets both caches (tests only: the program keeps them for its whole run).
void clearMbCaches();
