#include "batch/artistarticles.h"

#include "core/names/textnorm.h"
#include "platform/asciichars.h"
#include "platform/numeric.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <utility>

namespace batch {

void SortArticleKeys(QVector<ArticleKey> &keys, qint32 lo, qint32 hi)
{
    if (lo >= hi)
        return;
    // Most artists have many files: only the distinct keys are compared, and the entries are
    // then laid out group by group, each group in the order it had.
    const qint32 count = hi - lo + 1;
    QHash<QString, qint32> groupOfKey;
    groupOfKey.reserve(count);
    QList<const QString *> distinct;
    QList<qint32> groupOf(count);
    for (qint32 i = 0; i < count; ++i) {
        const QString &key = keys[lo + i].Key;
        // Entries of one artist mostly follow each other.
        if (i > 0 && key == keys[lo + i - 1].Key) {
            groupOf[i] = groupOf[i - 1];
            continue;
        }
        const auto found = groupOfKey.constFind(key);
        if (found != groupOfKey.cend()) {
            groupOf[i] = *found;
        } else {
            groupOf[i] = qint32(distinct.size());
            groupOfKey.insert(key, groupOf[i]);
            distinct << &key;
        }
    }
    QList<qint32> byKey(distinct.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    const QList<const QString *> &keyOf = distinct;
    std::sort(byKey.begin(), byKey.end(), [&](qint32 a, qint32 b) { return *keyOf[a] < *keyOf[b]; });
    // start[g]: where group g begins among the sorted entries.
    QList<qint32> start(distinct.size() + 1, 0);
    for (qint32 g : std::as_const(groupOf))
        ++start[g + 1];
    QList<qint32> rankStart(distinct.size(), 0);
    qint32 at = 0;
    for (qint32 g : std::as_const(byKey)) {
        rankStart[g] = at;
        at += start[g + 1];
    }
    QList<ArticleKey> sorted(count);
    for (qint32 i = 0; i < count; ++i)
        sorted[rankStart[groupOf[i]]++] = std::move(keys[lo + i]);
    std::move(sorted.begin(), sorted.end(), keys.begin() + lo);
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

// FindArticleKeyRange finds a key: the same search, without walking to the ends of the run of
// equal keys.  Asked for every entry, that walk made the name forms grow with the square of
// the list where many files share a name (50,000 took seconds).
bool keyExists(const QVector<ArticleKey> &keys, const QString &key)
{
    if (keys.isEmpty() || numeric::trimBlanks(key).isEmpty())
        return false;
    qint32 lo = 0;
    qint32 hi = qint32(keys.size()) - 1;
    while (lo <= hi) {
        const qint32 mid = lo + (hi - lo) / 2;
        if (keys[mid].Key < key)
            lo = mid + 1;
        else if (keys[mid].Key > key)
            hi = mid - 1;
        else
            return true;
    }
    return false;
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
    QString lastArtist;
    for (qint32 i = 0; i < fileCount; ++i) {
        ArticleKey &k = keys[i];
        const QString artist = artistOf(i);
        // The files of an album mostly follow each other with one artist: its forms are
        // worked out once and shared.
        if (i > 0 && artist == lastArtist) {
            k.Orig = keys[i - 1].Orig;
            k.Key = keys[i - 1].Key;
            k.Article = keys[i - 1].Article;
        } else {
            k.Orig = numeric::trimBlanks(ascii::lowerUnits(artist));
            k.Key = SplitArticle(k.Orig, k.Article);
            lastArtist = artist;
        }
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
        // A name form needs two words at least.
        if (!key.contains(u' '))
            continue;
        const qsizetype comma = key.indexOf(u',');
        QString candidate;
        if (comma >= 0 && style == 0) {
            const QString a = numeric::trimBlanks(key.left(comma));
            const QString b = numeric::trimBlanks(key.mid(comma + 1));
            candidate = b + QLatin1Char(' ') + a;
        } else if (comma < 0 && style == 1) {
            const QStringList parts = key.split(u' ');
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
        if (ascii::lowerUnits(numeric::trimBlanks(name)) != k.Orig)
            rename(k.Index, name);
    }
}

} // namespace batch
