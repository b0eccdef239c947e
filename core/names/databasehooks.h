// The few questions the name analysis asks of the built-in music database.  core/ cannot
// depend on lookup/, so the database installs its answers here at start-up; until it does
// (or when it is not loaded) every artist is unknown and names keep the spelling they have.
#pragma once

#include <QString>
#include <functional>

struct DatabaseHooks
{
    // True when the artist table holds the name (see IsKnownArtist below).
    std::function<bool(const QString &name, bool exactOnly)> isKnownArtist {};
    // The artist name in the given style (0 article in front, 1 behind a comma).
    std::function<QString(const QString &name, int style)> formatArtistName {};
    // True when the artist has a regular album of that title (see IsKnownAlbum below).
    std::function<bool(const QString &artist, const QString &album, bool exactOnly)> isKnownAlbum {};
    // True when a release of the artist holds a track of that title (see IsKnownTitle below).
    std::function<bool(const QString &artist, const QString &title)> isKnownTitle {};
};

// Replaces the hooks; an empty member falls back to the "not loaded" answer.
void installDatabaseHooks(DatabaseHooks hooks);
// Back to "not loaded" (tests, and the database when it is unloaded).
void resetDatabaseHooks();

bool IsKnownArtist(const QString &name, bool exactOnly);
QString FormatArtistName(const QString &name, int style);
// False while no database is installed.
bool IsKnownAlbum(const QString &artist, const QString &album, bool exactOnly);
// True when a release of the artist (alternative spellings allowed) holds a track that is the
// same title (case, blanks and punctuation aside), its words in brackets aside.  False while
// no database is installed.
bool IsKnownTitle(const QString &artist, const QString &title);

// The article placement of FormatArtistName, which needs no database: when SplitArticle
// finds an article, sets result to the name in the given style and returns true.  The
// database's FormatArtistName calls it first and looks the artist up only when it fails.
bool placeArtistArticle(const QString &name, int style, QString &result);
