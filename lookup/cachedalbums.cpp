#include "lookup/cachedalbums.h"

#include "core/names/similarity.h"

bool CachedAlbum::answers(const AlbumSearch &asked, const QString &artist, const QString &album,
                          const QString &title, bool byTitle) const
{
    const bool named = (IsSameName(record.Artist, artist) && IsSameName(record.Album, album))
                       || foundBy.contains(asked);
    if (!named)
        return false;
    if (!byTitle)
        return true;
    for (const QString &t : record.Titles) {
        if (IsSimilarName(t, title, false) || IsSameName(t, title))
            return true;
    }
    return false;
}
