/*
 * Routes the name analysis's database questions through one process-wide set of hooks, which
 * installDatabaseHooks replaces whole and resetDatabaseHooks clears. Each query calls its hook
 * when set and otherwise answers false. FormatArtistName falls back to placing the article alone.
 */
#include "core/names/databasehooks.h"

#include "core/names/textnorm.h"

namespace {

DatabaseHooks &hooks()
{
    // A function-local static: one set of hooks shared by every caller.
    static DatabaseHooks current;
    return current;
}

} // namespace

void installDatabaseHooks(DatabaseHooks h)
{
    hooks() = std::move(h);
}

void resetDatabaseHooks()
{
    hooks() = DatabaseHooks();
}

bool IsKnownArtist(const QString &name, bool exactOnly)
{
    const auto &h = hooks();
    // An empty std::function means no database, so the artist counts as unknown.
    return h.isKnownArtist ? h.isKnownArtist(name, exactOnly) : false;
}

bool IsKnownAlbum(const QString &artist, const QString &album, bool exactOnly)
{
    const auto &h = hooks();
    return h.isKnownAlbum ? h.isKnownAlbum(artist, album, exactOnly) : false;
}

bool IsKnownTitle(const QString &artist, const QString &title)
{
    const auto &h = hooks();
    return h.isKnownTitle ? h.isKnownTitle(artist, title) : false;
}

bool placeArtistArticle(const QString &name, int style, QString &result)
{
    QString article;
    const QString bare = SplitArticle(name, article);
    if (article.isEmpty())
        return false;
    // Style 1 puts the article after the bare name and a comma. Any other style puts it in front,
    // followed by a blank.
    result = style == 1 ? bare + QStringLiteral(", ") + article : article + u' ' + bare;
    return true;
}

QString FormatArtistName(const QString &name, int style)
{
    const auto &h = hooks();
    if (h.formatArtistName)
        return h.formatArtistName(name, style);
    QString placed;
    // With no article found, the name comes back unchanged.
    return placeArtistArticle(name, style, placed) ? placed : name;
}
