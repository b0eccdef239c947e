/*
 * Decides how a found release stands to a file: albumOfFile picks the album to compare with, and
 * rankOfHit grades the artist first, then the album.
 */
#include "lookup/releasehits.h"

#include "core/names/similarity.h"
#include "platform/numeric.h"

OwnAlbum albumOfFile(const OwnAlbum &own, const QString &asked)
{
    // An own album of only blanks counts as none, so the asked album is used, with byPosition
    // false.
    return numeric::trimBlanks(own.name).isEmpty() ? OwnAlbum{asked, false} : own;
}

HitRank rankOfHit(const QString &foundArtist, const QString &foundAlbum, const QString &artist,
                  const OwnAlbum &mine, bool &related)
{
    related = false;
    const NameRelation byArtist = RelationOfNames(foundArtist, artist);
    if (byArtist == NameRelation::Other)
        return HitRank::Refused;
    related = byArtist == NameRelation::Related;
    if (numeric::trimBlanks(mine.name).isEmpty())
        return HitRank::AlbumNotNamed;
    switch (RelationOfNames(foundAlbum, mine.name)) {
    case NameRelation::Same:
        return HitRank::SameAlbum;
    case NameRelation::Related:
        related = true;
        return HitRank::RelatedAlbum;
    case NameRelation::Other:
        break;
    }
    // An unlike album is still taken, ranked last, when the file's album came only from a folder's
    // place.
    return mine.byPosition ? HitRank::AlbumNotNamed : HitRank::Refused;
}
