// Stand-in rules until core's text normalisation and similarity exist: simple enough to be
// obviously correct for plain names, replaced by the real calls when they land.
#include "lookup/namerules.h"

namespace internaldb {

// Lower-cases each character and keeps only the ASCII digits, a to z and the three Latin-1 letters
// listed, so blanks, punctuation and other letters drop out: "The Who!" gives "thewho", and a text
// of only punctuation gives "".
QString simplifyKey(const QString &text)
{
    QString out;
    for (QChar c : text) {
        c = c.toLower();
        if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || c == QChar(0xE4)
            || c == QChar(0xF6) || c == QChar(0xFC))
            out += c;
    }
    return out;
}

QString splitArticle(const QString &name, QString &article)
{
    article.clear();
    QString t = name.trimmed();
    // A leading "the " goes only when something follows it, so the name "The " alone keeps its
    // text.
    if (t.size() > 4 && t.left(4).compare(QStringLiteral("the "), Qt::CaseInsensitive) == 0) {
        article = QStringLiteral("the");
        t = t.mid(4);
    }
    // Each trailing ", the", ", der", ", die" or ", das" is checked in this order, and article
    // ends as the last one removed: "Beatles, The" gives "Beatles" with article "the".
    for (const char *a : {"the", "der", "die", "das"}) {
        const QString tail = QStringLiteral(", ") + QLatin1String(a);
        if (t.size() > tail.size() && t.endsWith(tail, Qt::CaseInsensitive)) {
            article = QLatin1String(a);
            t.chop(tail.size());
        }
    }
    t = t.trimmed();
    // A comma left at the end after trimming is dropped as well.
    if (t.endsWith(u','))
        t.chop(1);
    return t;
}

// Two names are similar when their keys without the article are equal, whatever the article was:
// "The Beatles" and "Beatles, The" both give "beatles".
bool similarName(const QString &a, const QString &b, bool)
{
    QString x, y;
    return simplifyKey(splitArticle(a, x)) == simplifyKey(splitArticle(b, y));
}

QString formatTitle(const QString &text) { return text; }

TagRecord albumTrackTag(AlbumRecord &album, const QString &title, int32_t track, int)
{
    TagRecord tag;
    if (!album.Valid)
        return tag;
    int32_t n = 0;
    // The first album title similar to the file's title wins, and n is its 1-based place.
    for (int32_t i = 0; i < album.TrackCount && n == 0; ++i)
        if (similarName(title, album.Titles[i], false))
            n = i + 1;
    if (n == 0 && simplifyKey(title).isEmpty() && track >= 1 && track <= album.TrackCount)
        n = track;
    if (n == 0)
        return tag;
    tag.Artist = album.Artist;
    tag.Album = album.Album;
    // The title comes from the album's spelling, not the file's.
    tag.Title = album.Titles[n - 1];
    tag.Track = QString::number(n);
    tag.Year = album.Year;
    tag.Genre = album.Genre;
    return tag;
}

} // namespace internaldb
