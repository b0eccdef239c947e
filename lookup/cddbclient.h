// The CDDB server spoken to over HTTP: album search, xmcd record fetch, and the automatic
// lookup of one file with its run-long cache of albums.
#pragma once

#include "core/names/albumrecord.h"
#include "core/tags/tagrecord.h"

#include <QList>
#include <QString>

// The automatic lookup of one file: the tag from the chosen album's matching track, or an
// empty tag.  Albums are cached by (artist, album) exactly as passed.
// disc is the file's disc (0 when not known); a record is one disc, which may be another of the
// set's (GetAlbumTrackTag).
// A record answers only where its artist is the file's or similar, and its album the file's
// (own, or the album searched for) or related to it: the tag is then NotSure; another album
// answers only where a folder's place alone gave the file's.
TagRecord CddbLookupFile(const QString &artist, const QString &album, const QString &title,
                         int track, int disc = 0, const OwnAlbum &own = {});

// The search alone (no cache), for the manual lookup window.
QList<CddbMatch> CddbSearchAlbums(const QString &artist, const QString &album, int &count);

// The record page of a match; Valid False when the fetch failed or the match's category or
// disc id is not of their form.
AlbumRecord CddbFetchRecord(const CddbMatch &match);

QList<CddbMatch> ParseCddbQueryResponse(const QString &reply, const QString &artist,
                                        const QString &album, int &count);
AlbumRecord ParseCddbRecord(const QString &text);

// The album-search URL for the current server settings.
QString cddbQueryUrl(const QString &artist, const QString &album);

// Forgets every cached album (tests only: the program keeps them for its whole run).
void clearCddbCache();
