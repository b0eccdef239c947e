#include "batch/artistarticles.h"

#include "core/textnorm.h"
#include "platform/numeric.h"

#include <cmath>
#include <utility>

namespace batch {

void SortArticleKeys(QVector<ArticleKey> &keys, qint32 lo, qint32 hi)
{
    if (lo >= hi)
        return;
    const QString pivot = keys[qint32(numeric::roundHalfEven((double(lo) + hi) / 2.0))].Key;
    qint32 i = lo;
    qint32 j = hi;
    while (i <= j) {
        while (keys[i].Key < pivot && i < hi)
            ++i;
        while (keys[j].Key > pivot && j > lo)
            --j;
        if (j < i)
            break;
        std::swap(keys[i], keys[j]);
        ++i;
        --j;
    }
    if (lo < j)
        SortArticleKeys(keys, lo, j);
    if (i < hi)
        SortArticleKeys(keys, i, hi);
}

void FindArticleKeyRange(const QVector<ArticleKey> &keys, qint32 count, const QString &key,
                         qint32 &first, qint32 &last)
{
    first = last = -1;
    if (count <= 0 || numeric::trimBlanks(key).isEmpty())
        return;
    qint32 lo = 0;
    qint32 hi = count - 1;
    while (lo <= hi) {
        const qint32 mid = lo + (hi - lo) / 2;
        if (keys[mid].Key < key) {
            lo = mid + 1;
        } else if (keys[mid].Key > key) {
            hi = mid - 1;
        } else {
            first = last = mid;
            while (first > 0 && keys[first - 1].Key == key)
                --first;
            while (last < count - 1 && keys[last + 1].Key == key)
                ++last;
            return;
        }
    }
}

namespace {

bool keyExists(const QVector<ArticleKey> &keys, const QString &key)
{
    qint32 first, last;
    FindArticleKeyRange(keys, qint32(keys.size()), key, first, last);
    return first >= 0;
}

QString articleWord(const QString &article)
{
    // Keys are lower case; the article goes back with a capital, as "The" does.
    return article.isEmpty() ? QString() : article.left(1).toUpper() + article.mid(1);
}

} // namespace

void UnifyArtistArticles(qint32 fileCount, const std::function<QString(qint32)> &artistOf,
                         const std::function<void(qint32, const QString &)> &rename, int style)
{
    if (fileCount <= 0)
        return;

    QVector<ArticleKey> keys(fileCount);
    for (qint32 i = 0; i < fileCount; ++i) {
        ArticleKey &k = keys[i];
        k.Orig = numeric::trimBlanks(artistOf(i).toLower());
        k.Key = SplitArticle(k.Orig, k.Article);
        k.HasArticle = !k.Article.isEmpty();
        k.Index = i;
    }
    SortArticleKeys(keys, 0, fileCount - 1);

    // A group takes an article when one of its members has one.  A member keeps the article
    // it was found with ('Cure, Die' stays 'Die'); the others take the article of the
    // lowest-numbered member that had one, so the outcome does not hang on the sort.
    for (qint32 r = 0; r < fileCount; ++r) {
        if (keys[r].HasArticle || keys[r].Done)
            continue;
        qint32 first, last;
        FindArticleKeyRange(keys, fileCount, keys[r].Key, first, last);
        if (first < 0)
            continue;
        const ArticleKey *donor = nullptr;
        for (qint32 g = first; g <= last; ++g) {
            keys[g].Done = true;
            if (keys[g].HasArticle && (!donor || keys[g].Index < donor->Index))
                donor = &keys[g];
        }
        if (!donor)
            continue;
        const QString article = donor->Article;
        for (qint32 g = first; g <= last; ++g) {
            if (!keys[g].HasArticle) {
                keys[g].HasArticle = true;
                keys[g].Article = article;
            }
        }
    }

    // Name forms: the searches see the array as it stands, rewritten keys included.
    for (qint32 r = 0; r < fileCount; ++r) {
        const QString key = keys[r].Key;
        const QStringList parts = key.split(u' ');
        if (parts.size() < 2)
            continue;
        const qsizetype comma = key.indexOf(u',');
        QString candidate;
        if (comma >= 0 && style == 0) {
            const QString a = numeric::trimBlanks(key.left(comma));
            const QString b = numeric::trimBlanks(key.mid(comma + 1));
            candidate = b + QLatin1Char(' ') + a;
        } else if (comma < 0 && style == 1) {
            QStringList rest;
            for (qsizetype p = 0; p + 1 < parts.size(); ++p) {
                if (!parts[p].isEmpty())
                    rest << parts[p];
            }
            candidate = parts.last() + QStringLiteral(", ") + rest.join(QLatin1Char(' '));
        } else {
            continue;
        }
        if (keyExists(keys, candidate))
            keys[r].Key = candidate;
    }

    for (const ArticleKey &k : std::as_const(keys)) {
        QString name = k.Key;
        if (k.HasArticle) {
            const QString article = articleWord(k.Article);
            name = style == 0 ? article + QLatin1Char(' ') + name : name + QStringLiteral(", ") + article;
        }
        if (numeric::trimBlanks(name).toLower() != k.Orig)
            rename(k.Index, name);
    }
}

} // namespace batch
