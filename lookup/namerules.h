// The tag engine's name rules as the built-in database uses them.  One seam, so that the
// database reads the same keys and similarities as the rest of the program.
#pragma once

#include "core/albumrecord.h"
#include "core/tagrecord.h"

#include <QString>

namespace internaldb {

// SimplifyText without blanks: the comparison key of a text.
QString simplifyKey(const QString &text);
// SplitArticle: the name without its article; article gets the article in lower case.
QString splitArticle(const QString &name, QString &article);
bool similarName(const QString &a, const QString &b, bool strict);
// FormatName with the current settings; not as an artist name.
QString formatTitle(const QString &text);

// GetAlbumTrackTag: the file's tag from an album; may mark the caller's record "(single)".
TagRecord albumTrackTag(AlbumRecord &album, const QString &title, int32_t track, int source);

// The key an artist is filed under: the name without its article, simplified, no blanks.
inline QString artistKey(const QString &name)
{
    QString article;
    return simplifyKey(splitArticle(name, article));
}

} // namespace internaldb
