// The freedb web site's search pages as a lookup source: the full-text search form, the album
// links of its result page (the album listed most often wins) and the xmcd record page.  No
// command asks for this source; the file lookup reaches it through lookup source 0.
#pragma once

#include "core/names/albumrecord.h"
#include "core/tags/tagrecord.h"

#include <QList>
#include <QString>

// The tag of the file's track in the album found, or an empty tag.  disc is the file's disc
// (0 when not known), as for GetAlbumTrackTag.
TagRecord FreedbWebLookupFile(const QString &artist, const QString &album, const QString &title,
                              int track, int disc = 0);
AlbumRecord FreedbWebFindRecord(const QString &artist, const QString &album, const QString &title);
// Track titles first (when a title is given), then album titles.  excluded is an entry index
// that best never names (-1: none).
QList<CddbMatch> FreedbWebSearch(const QString &artist, const QString &album, const QString &title,
                                 int &best, int &count, int excluded);
QList<CddbMatch> FreedbWebQuery(const QString &artist, const QString &text, bool byTrack,
                                int &best, int &count, int excluded);
AlbumRecord FreedbWebFetchRecord(const CddbMatch &match);

// Reads the result links of a search page; artist and albumWords are lower-case.
QList<CddbMatch> ParseFreedbSearchPage(const QString &page, const QString &artist,
                                       const QString &albumWords, int &best, int &count,
                                       int excluded);
// "Artist / Album" naming every word of artist (left) and of albumWords (right), never live.
bool MatchFreedbTitle(const QString &text, const QString &artist, const QString &albumWords);
AlbumRecord ParseFreedbRecord(const QString &text);

// The search URL for the "+"-joined words of artist and text (each word percent-encoded).
QString freedbSearchUrl(const QString &artist, const QString &text, bool byTrack);

// Forgets both caches (tests only: the program keeps them for its whole run).
void clearFreedbWebCaches();
