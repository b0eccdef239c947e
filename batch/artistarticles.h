// After an add, artist names with and without a leading article are made to agree over the
// whole file list ('Cure' joins 'The Cure'), and 'Smith, John' meets 'John Smith'.
#pragma once

#include <QString>
#include <QVector>

#include <functional>

namespace batch {

// One entry of the list being unified; one per FileList entry, deleted ones included.
struct ArticleKey
{
    QString Key;       // the lower-cased, trimmed artist without its article
    QString Orig;      // the lower-cased, trimmed artist as it was
    QString Article;   // the article SplitArticle found; later the one the group takes
    bool HasArticle = false;
    bool Done = false;
    qint32 Index = 0;
};

void SortArticleKeys(QVector<ArticleKey> &keys, qint32 lo, qint32 hi);
void FindArticleKeyRange(const QVector<ArticleKey> &keys, qint32 count, const QString &key,
                         qint32 &first, qint32 &last);

// artistOf(i) gives entry i's formatted artist; rename(i, name) stores a new artist into the
// entry's result tag and formats it.  style is NameFormat.ArtistStyle.
void UnifyArtistArticles(qint32 fileCount, const std::function<QString(qint32)> &artistOf,
                         const std::function<void(qint32, const QString &)> &rename, int style);

} // namespace batch
