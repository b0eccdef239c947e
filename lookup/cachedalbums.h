// What the online clients keep of the albums they fetched: each album with the searches that
// found it, and whether it may answer a file without asking the service again.
#pragma once

#include "core/names/albumrecord.h"

#include <QList>
#include <QString>

// The artist and album of a file's search, lower-cased and trimmed as the client sends them.
struct AlbumSearch
{
    QString artist;
    QString album;
    bool operator==(const AlbumSearch &) const = default;
};

// A fetched album and the searches that found it.
struct CachedAlbum
{
    AlbumRecord record;
    QList<AlbumSearch> foundBy;

    // True when the album is the one the file names: its artist and album equal the file's on
    // all their letters, in any script, or the file asks the very search that found it ("Abbey
    // Road (Remastered)" is one search for all its files).  A similar name ("Led Zeppelin II"
    // and "III") is another album.  With byTitle the album must also hold the file's title, or
    // a title that the file's lost a number of where its name was cut (track: the file's
    // number, 0 for none; FindAlbumTrack).
    bool answers(const AlbumSearch &asked, const QString &artist, const QString &album, const QString &title,
                 bool byTitle, int track = 0) const;
};
