// The MusicBrainz XML web service (version 1): release and track searches, the choice of
// the best release by its type, and the fetch of one release with its track list.
#pragma once

#include "core/albumrecord.h"
#include "core/tagrecord.h"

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

TagRecord MbLookupFile(const QString &artist, const QString &album, const QString &title, int track);
AlbumRecord MbFindRelease(const QString &artist, const QString &album, const QString &title);
// count and best are written only when the server answered; callers start them at 0.
QList<MbMatch> MbSearchReleases(const QString &artist, const QString &album, const QString &title,
                                int &count, int &best);
AlbumRecord MbFetchRelease(const MbMatch &match);
void ParseReleaseType(const QString &typeText, int &flags, int &status);
// Sends the search for the three values; the reply in lower case, or "".
QString MbBuildQuery(const QString &artist, const QString &album, const QString &title);
// One throttled GET; an empty reply sets LookupConnFailed.
QString MbGet(const QString &url);

// Forgets both caches (tests only: the program keeps them for its whole run).
void clearMbCaches();
