#include "lookup/cachedalbums.h"

#include "core/names/namepieces.h"
#include "core/names/similarity.h"

bool CachedAlbum::answers(const AlbumSearch &asked, const QString &artist, const QString &album,
                          const QString &title, bool byTitle, int track) const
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
    // A name cut at a hyphen loses a number of its title ("02 - 800 Nowhere" of "1-800
    // Nowhere"): the track of the file's own place, or the one that holds the number the track
    // took, still names it, as it does in the record once fetched.
    return track >= 1 && ClassifyText(title, ContextStrict) == TextClassText && FindAlbumTrack(record, title, track) != 0;
}
